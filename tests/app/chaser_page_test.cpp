// SPDX-License-Identifier: Apache-2.0
#include "pages_fixture.h"

#include "pages/step_timer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {

// ExpectStep falls back to this level, so any step checked without an explicit level must show its
// lit channels at the intensity a new window starts with.
constexpr int StartLevel = 127; // the intensity slider's position in a new window

// Each test begins on a new window with the chaser page in front, because SetUp calls FreshChaser.
// Looping tests call FreshChaser again for every case so that the range, grouping, delay and run
// state of one case never carry into the next.
class ChaserPage : public PagesTest {
protected:
    // A new window with the chaser in front.
    void FreshChaser()
    {
        Fresh();
        // Show the page after Fresh. StepsWhileAnotherPageIsShownChangeNothing shows that steps
        // taken while another page is in front leave the frame untouched.
        ShowPage(ChaserTab);
    }
    void SetUp() override
    {
        PagesTest::SetUp();
        FreshChaser();
    }

    // Triggering the action by object name goes through the same action that the tool button and
    // the shortcut use. RunAndPauseEnableTheOtherActions relies on this to check that a disabled
    // action leaves the channel as it was.
    void Act(const char *action) { Find<QAction>(action)->trigger(); }
    void Fwd() { Act("actChaseStepFwd"); }
    void Back() { Act("actChaseStepBack"); }
    void Run() { Act("actChaseRun"); }
    void Pause() { Act("actChasePause"); }
    void Reset() { Act("actChaseReset"); }
    // A tick of the chase timer, whatever its state.
    void Tick() { Find<StepTimer>("ChaseTimer")->TickForTest(); }

    // The grouping is chosen by its visible text, not by its index. A failed ASSERT here returns
    // only from this helper: the failure is still recorded, but the caller goes on with the
    // grouping that was selected before.
    void SetGrouping(const char *item)
    {
        auto *list = Find<QComboBox>("edChaseGrouping");
        const int index = list->findText(QString::fromLatin1(item));
        ASSERT_GE(index, 0) << item;
        list->setCurrentIndex(index);
    }
    // The step on the label, in the chase buffer and on the live frame.
    void ExpectStep(int channel, const std::vector<int> &lit, int level = StartLevel)
    {
        EXPECT_EQ(Chaser()->ChaseChannel(), channel);
        EXPECT_EQ(Find<QLabel>("laChaseChannel")->text(), QStringLiteral("CH %1").arg(channel));
        // An empty lit list means an empty map, not a level with no channels.
        const LevelMap expected = lit.empty() ? LevelMap{} : LevelMap{{level, lit}};
        EXPECT_EQ(ByLevel(ChaseLevels), expected);
        EXPECT_EQ(ByLevel(Frame()), expected);
    }
};

// Each case sets a range and a grouping on a fresh window, then plays Fwd, Back or Reset and
// checks the step after each one. In the "3" case over 1..10, Reset lights 1..3. Fwd then goes to
// 4 and 7, and next wraps to 1 because no full group starts after 7. Back from 1 goes to 8,
// lighting 8..10, and Back from 2 wraps to 8 again.
TEST_F(ChaserPage, StepsThroughTheGroupings)
{
    enum Op { F, B, R };
    struct Step {
        Op op;
        int channel;
        std::vector<int> lit;
    };
    // The channel column can differ from the first lit channel. In the RGBW 3CH cases the channel
    // counts 1 to 4 while the lit sets come from the range, and one step of each of these cases
    // expects every channel lit.
    const struct {
        const char *grouping;
        int start, end;
        std::vector<Step> steps;
    } cases[] = {
        {"RGB",
         1,
         512,
         {{F, 1, Series(1, 3, 511)},
          {F, 2, Series(2, 3, 512)},
          {F, 3, Series(3, 3, 510)},
          {F, 1, Series(1, 3, 511)},
          {B, 3, Series(3, 3, 510)},
          {B, 2, Series(2, 3, 512)}}},
        {"4", 1, 512, {{F, 4, {4, 5, 6, 7}}, {B, 509, {509, 510, 511, 512}}}},
        {"3",
         1,
         10,
         {{R, 1, {1, 2, 3}},
          {F, 4, {4, 5, 6}},
          {F, 7, {7, 8, 9}},
          {F, 1, {1, 2, 3}},
          {B, 8, {8, 9, 10}},
          {B, 5, {5, 6, 7}},
          {B, 2, {2, 3, 4}},
          {B, 8, {8, 9, 10}}}},
        {"RGBW 4CH", 1, 512, {{B, 4, Series(4, 4, 512)}, {F, 1, Series(1, 4, 509)}}},
        {"RGBW 3CH",
         1,
         3,
         {{F, 1, {1}}, {F, 2, {2}}, {F, 3, {3}}, {F, 4, AllChannels()}, {F, 1, {1}}}},
        {"RGBW 3CH",
         2,
         20,
         {{F, 1, Series(2, 3, 20)},
          {F, 2, Series(3, 3, 18)},
          {F, 3, AllChannels()},
          {F, 4, Series(5, 3, 20)}}},
    };
    // FreshChaser per case keeps each grouping's walk starting from the same untouched chaser.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.grouping << " over " << c.start << ".." << c.end);
        FreshChaser();
        SetRange(c.start, c.end);
        SetGrouping(c.grouping);
        int n = 0;
        for (const Step &s : c.steps) {
            // The step counter starts at 1, so a failure names the position in the case's step
            // list.
            SCOPED_TRACE(testing::Message() << "step " << ++n);
            // F, B and R map to the same three actions that Fwd, Back and Reset trigger.
            Act(s.op == F ? "actChaseStepFwd" : s.op == B ? "actChaseStepBack" : "actChaseReset");
            ExpectStep(s.channel, s.lit);
        }
    }
}

// Before Run the chaser is moved to channel 1. Run must then jump to the range's start channel,
// and one tick must go on to channel 1 with the lights laid out from the start. With start 500,
// Run lights nothing, and only the tick lights channels from 500 up.
TEST_F(ChaserPage, RunStartsAtTheStartChannel)
{
    const struct {
        int start;
        std::vector<int> litAtRun, litAfterTick;
        int channelAfterTick;
    } cases[] = {
        {5, Series(9, 3, 512), Series(5, 3, 512), 1},
        {500, {}, Series(500, 3, 512), 1}, // i = 999: nothing lit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        FreshChaser();
        SetRange(c.start, 512);
        Find<QSlider>("slChaseDelay")->setValue(200); // no real tick during the test
        Fwd();
        // This fatal check ends the whole test, and the remaining cases, if Fwd did not reach
        // channel 1. Without it, Run's move to the start channel could not be told apart from no
        // move at all.
        ASSERT_EQ(Chaser()->ChaseChannel(), 1);
        Run();
        ExpectStep(c.start, c.litAtRun);
        EXPECT_EQ(Chaser()->ChaseStatus(), csRunning);
        EXPECT_TRUE(Chaser()->ChaseTimerEnabled());
        // The tick steps the chase once without waiting for the 2000 ms timer period.
        Tick();
        ExpectStep(c.channelAfterTick, c.litAfterTick);
    }
}

// Under grouping "16", Reset then Back lands on channel 497, lighting the last sixteen channels.
// Switching to RGB keeps channel 497 and redraws its lights for the new grouping. The next Fwd
// goes to channel 1, not 498.
TEST_F(ChaserPage, GroupingChangeKeepsTheChannel)
{
    SetGrouping("16");
    Reset();
    Back();
    ExpectStep(497, Series(497, 1, 512));
    SetGrouping("RGB");
    ExpectStep(497, Series(497, 3, 512));
    EXPECT_EQ(ChaseGrouping, 0);
    Fwd();
    ExpectStep(1, Series(1, 3, 511));
}

// In both cases a step is attempted while the Faders page is in front: a timer tick while running,
// or Fwd while paused. The channel, the chase buffer, the run status and the timer state must stay
// as they were, and the frame must be empty. Back on the chaser, the held step returns to the
// frame and the next step is channel + 1.
TEST_F(ChaserPage, StepsWhileAnotherPageIsShownChangeNothing)
{
    const struct {
        const char *name;
        bool running;
    } cases[] = {{"tick while running", true}, {"Fwd while paused", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreshChaser();
        Find<QSlider>("slChaseDelay")->setValue(200);
        Fwd();
        Fwd();
        if (c.running)
            Run();
        const int channel = Chaser()->ChaseChannel();
        // A copy of the chase buffer, taken so it can be compared after the page switch.
        const TPageBuffer chase = ChaseLevels;
        ShowPage(FadersTab);
        if (c.running)
            Tick();
        else
            Fwd();
        EXPECT_EQ(Chaser()->ChaseChannel(), channel);
        EXPECT_EQ(ChaseLevels, chase);
        EXPECT_EQ(ByLevel(Frame()), LevelMap{});
        EXPECT_EQ(Chaser()->ChaseStatus(), c.running ? csRunning : csPaused);
        EXPECT_EQ(Chaser()->ChaseTimerEnabled(), c.running);
        // Back on the chaser, the step is on the frame and the next one follows.
        ShowPage(ChaserTab);
        // Grouped by level, so the frame only needs to carry the same nonzero channels as the held
        // step.
        EXPECT_EQ(ByLevel(Frame()), ByLevel(chase));
        if (c.running)
            Tick();
        else
            Fwd();
        ExpectStep(channel + 1, Series(channel + 1, 3, 512));
    }
}

// Reset returns to the start channel, channel 5 lighting 5 and 6 under grouping "2", without
// changing the state. Running stays running with the timer on, paused stays paused, and the
// Run/Pause enabling is kept. The interval of 2000 follows from the delay slider at 200.
TEST_F(ChaserPage, ResetGoesBackToTheStartAndKeepsTheState)
{
    const struct {
        const char *name;
        bool running;
    } cases[] = {{"running", true}, {"paused", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreshChaser();
        SetRange(5, 512);
        SetGrouping("2");
        Find<QSlider>("slChaseDelay")->setValue(200);
        if (c.running)
            Run();
        else
            Fwd();
        // The count of waits the step timer has begun, read before Reset so the difference shows
        // whether Reset started a new wait.
        const int waits = Find<StepTimer>("ChaseTimer")->WaitsBegun();
        Reset();
        ExpectStep(5, {5, 6});
        // Running, the wait starts afresh: the next step a full period away.
        EXPECT_EQ(Find<StepTimer>("ChaseTimer")->WaitsBegun(), waits + (c.running ? 1 : 0));
        EXPECT_EQ(Chaser()->ChaseStatus(), c.running ? csRunning : csPaused);
        EXPECT_EQ(Chaser()->ChaseTimerEnabled(), c.running);
        EXPECT_EQ(Chaser()->ChaseTimerInterval(), 2000);
        EXPECT_EQ(Find<QAction>("actChaseRun")->isEnabled(), !c.running);
        EXPECT_EQ(Find<QAction>("actChasePause")->isEnabled(), c.running);
    }
}

// The cases run in order on one window. The edit shows ten times the slider, and the slider shows
// the edit divided by ten: 2000 gives 200, 450 gives 45. At slider 2 the edit shows 30, yet the
// period read after the next Fwd is 20, so the period follows the slider value times ten rather
// than what the edit shows.
TEST_F(ChaserPage, DelayPairAndPeriod)
{
    auto *edit = Find<QSpinBox>("edChaseDelay");
    auto *slider = Find<QSlider>("slChaseDelay");
    const struct {
        const char *name;
        bool onSlider;
        int value;
        int shownEdit, shownSlider, period;
    } cases[] = {
        {"slider at 2", true, 2, 30, 2, 20},
        {"slider at 3", true, 3, 30, 3, 30},
        {"edit at 2000", false, 2000, 2000, 200, 2000},
        {"edit at 450", false, 450, 450, 45, 450},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int channel = Chaser()->ChaseChannel();
        if (c.onSlider)
            slider->setValue(c.value);
        else
            edit->setValue(c.value);
        EXPECT_EQ(edit->value(), c.shownEdit);
        EXPECT_EQ(slider->value(), c.shownSlider);
        // Paused: no step, and the period waits for the next rebuild.
        EXPECT_EQ(Chaser()->ChaseChannel(), channel);
        // The chaser starts paused, so Fwd is needed to rebuild the step and take up the new
        // period before it is read.
        Fwd();
        EXPECT_EQ(Chaser()->ChaseTimerInterval(), c.period);
    }
}

// While running, a delay change steps at once as well as changing the period. stepUp from 1000
// gives an interval of 1010 and channel 2. Moving the slider to 150 gives an interval of 1500 and
// channel 3, and the timer stays enabled.
TEST_F(ChaserPage, DelayChangeWhileRunningStepsAtOnce)
{
    auto *edit = Find<QSpinBox>("edChaseDelay");
    edit->setValue(1000);
    Run();
    ExpectStep(1, Series(1, 3, 511));
    edit->stepUp();
    ExpectStep(2, Series(2, 3, 512));
    EXPECT_EQ(Chaser()->ChaseTimerInterval(), 1010);
    EXPECT_TRUE(Chaser()->ChaseTimerEnabled());
    Find<QSlider>("slChaseDelay")->setValue(150);
    ExpectStep(3, Series(3, 3, 510));
    EXPECT_EQ(Chaser()->ChaseTimerInterval(), 1500);
}

// The intensity edit and slider follow each other. On the chaser page, each change redraws the
// current step at the new level without moving the channel. With the RGB page in front, moving the
// slider to 80 leaves the buffer at 50 and the frame empty.
TEST_F(ChaserPage, IntensityRedrawsTheStepInPlace)
{
    Fwd();
    ExpectStep(1, Series(1, 3, 511));
    Find<QSpinBox>("edChaseIntensity")->setValue(200);
    ExpectStep(1, Series(1, 3, 511), 200);
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 200);
    Find<QSlider>("slChaseIntensity")->setValue(50);
    ExpectStep(1, Series(1, 3, 511), 50);
    EXPECT_EQ(Find<QSpinBox>("edChaseIntensity")->value(), 50);
    // Elsewhere the level waits for the next rebuild.
    ShowPage(RgbTab);
    Find<QSlider>("slChaseIntensity")->setValue(80);
    EXPECT_EQ(ByLevel(ChaseLevels), (LevelMap{{50, Series(1, 3, 511)}}));
    EXPECT_EQ(ByLevel(Frame()), LevelMap{});
}

// Paused, Run, Fwd and Back are enabled and Pause is disabled; running turns all four around.
// Reset is enabled in both states.
TEST_F(ChaserPage, RunAndPauseEnableTheOtherActions)
{
    Find<QSlider>("slChaseDelay")->setValue(200);
    struct State {
        bool run, pause, fwd, back;
    };
    // Each action is checked together with its tool button, so a button that does not follow its
    // action's enabled state fails here. A State holds the expected enabling of Run, Pause, Fwd
    // and Back, in that order.
    auto expect = [&](State s, bool running) {
        const struct {
            const char *action, *button;
            bool enabled;
        } controls[] = {
            {"actChaseRun", "btChaseStart", s.run},  {"actChasePause", "btChasePause", s.pause},
            {"actChaseReset", "btChaseStop", true},  {"actChaseStepFwd", "btChaseStep", s.fwd},
            {"actChaseStepBack", "BitBtn1", s.back},
        };
        for (const auto &c : controls) {
            EXPECT_EQ(Find<QAction>(c.action)->isEnabled(), c.enabled) << c.action;
            EXPECT_EQ(Find<QToolButton>(c.button)->isEnabled(), c.enabled) << c.button;
        }
        EXPECT_EQ(Chaser()->ChaseStatus(), running ? csRunning : csPaused);
        EXPECT_EQ(Chaser()->ChaseTimerEnabled(), running);
    };
    expect({true, false, true, true}, false);
    Run();
    expect({false, true, false, false}, true);
    // Disabled actions do nothing.
    const int channel = Chaser()->ChaseChannel();
    Fwd();
    Back();
    Run();
    EXPECT_EQ(Chaser()->ChaseChannel(), channel);
    // After Pause the chase shows the step Run started on, channel 1, and Fwd and Back work again.
    Pause();
    expect({true, false, true, true}, false);
    // The last step stays on the output; Fwd and Back move one step a press.
    ExpectStep(1, Series(1, 3, 511));
    Fwd();
    ExpectStep(2, Series(2, 3, 512));
    Back();
    ExpectStep(1, Series(1, 3, 511));
    expect({true, false, true, true}, false);
}

} // namespace
