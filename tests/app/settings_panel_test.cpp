// SPDX-License-Identifier: Apache-2.0
#include "pages_fixture.h"

#include "views/status_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

// Fixture that opens the window before every test and keeps pointers to the panel's start, end,
// delay, start-code and limit controls. It also records the start code's unhighlighted background
// so that tests can compare against it.
class SettingsPanel : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Open must run before the Find calls, because the controls are looked up in the window it
        // creates.
        Open();
        start = Find<QSpinBox>("edStartChannel");
        end = Find<QSpinBox>("edEndChannel");
        delay = Find<QSpinBox>("edFrameDelay");
        code = Find<QSpinBox>("edStartCode");
        limit = Find<QCheckBox>("cbLimitFrameLength");
        // The colour is sampled while the start code is still at its default of 0, so it is the
        // unhighlighted colour whatever palette is active.
        normalCodeColour = CodeColour();
    }

    // Matches a display-format radio button by its visible caption. The '&' is removed from a copy
    // of the text, so "Percent" matches "&Percent". An unknown caption records a failure and
    // returns null.
    QRadioButton *FormatItem(const QString &text)
    {
        for (auto *item : Find<QGroupBox>("gbDisplayFormat")->findChildren<QRadioButton *>())
            if (QString(item->text()).remove('&') == text) // as shown, without its mnemonic
                return item;
        ADD_FAILURE() << "no display format item " << text.toStdString();
        return nullptr;
    }
    // The highlight is read from the Base colour of the spin box's inner line edit, because that
    // is where the background is painted.
    QColor CodeColour() const
    {
        return code->findChild<QLineEdit *>()->palette().color(QPalette::Base);
    }
    // The action is triggered only when it is unchecked, since triggering a checked toggle would
    // hide the window again. A failed ASSERT here returns from this helper only, not from the
    // calling test.
    void ShowChannelData()
    {
        auto *view = Find<QAction>("actUniverseData");
        if (!view->isChecked())
            view->trigger();
        ASSERT_TRUE(window->UniverseData()->isVisible());
    }

    // The panel's values, as its controls show them or as the settings hold them.
    struct Values {
        // The field order is the order used by every brace initializer below, such as Defaults and
        // the before snapshot.
        int start, end, delay, code;
        bool limit;
        // format is the index of the checked display-format button in child order, or -1 when none
        // is checked.
        int format, faderStart;
        // The defaulted equality lets EXPECT_EQ compare whole snapshots, and operator<< lets gtest
        // print both sides when they differ.
        bool operator==(const Values &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const Values &v)
        {
            return out << "start " << v.start << " end " << v.end << " delay " << v.delay
                       << " code " << v.code << " limit " << v.limit << " format " << v.format
                       << " fader start " << v.faderStart;
        }
    };
    // The format index relies on the group's children coming back in the order of the
    // DisplayFormat numbers. The tests expect the default button to give 0 and "Percent" to give
    // 2.
    Values Shown()
    {
        const auto items = Find<QGroupBox>("gbDisplayFormat")->findChildren<QRadioButton *>();
        const auto checked = std::find_if(
            items.begin(), items.end(), [](const QRadioButton *item) { return item->isChecked(); });
        return {start->value(),
                end->value(),
                delay->value(),
                code->value(),
                limit->isChecked(),
                checked == items.end() ? -1 : int(checked - items.begin()),
                Find<QSpinBox>("edFaderStart")->value()};
    }
    // The start code is read from the output frame rather than a separate global, so the snapshot
    // reflects what the frames carry.
    static Values Held()
    {
        return {StartChannel, EndChannel,    FrameDelay, OutputFrame.StartCode(),
                LimitLength,  DisplayFormat, FaderStart};
    }
    // Start 1, end 512, delay 30, start code 0, limit off, format 0, fader start 1.
    static constexpr Values Defaults{1, 512, 30, 0, false, 0, 1};

    // Start 10, end 20, delay 100, start code 5, limit on, "Percent".
    void AwayFromDefaults()
    {
        start->setValue(10);
        end->setValue(20);
        // Seven steps up from the default delay of 30 reach 100, so each step is 10.
        delay->stepBy(7);
        code->setValue(5);
        // click toggles the box, so this turns the limit on only because it starts off.
        limit->click();
        FormatItem("Percent")->click();
    }

    // These stay null until SetUp finds them in the opened window.
    QSpinBox *start = nullptr;
    QSpinBox *end = nullptr;
    QSpinBox *delay = nullptr;
    QSpinBox *code = nullptr;
    QCheckBox *limit = nullptr;
    QColor normalCodeColour;
};

// End is lowered one step at a time from 100 to 50 with start at 100. At every step, start and
// both settings must follow end down immediately.
TEST_F(SettingsPanel, LoweringEndPullsStartDownStepByStep)
{
    // Start is set while end is still 512, so no pull happens until end comes down to meet it.
    start->setValue(100);
    end->setValue(100);
    // The ASSERTs stop the loop at the first step where start or a setting lags behind end.
    while (end->value() > 50) {
        end->stepDown();
        ASSERT_EQ(start->value(), end->value());
        ASSERT_EQ(StartChannel, end->value());
        ASSERT_EQ(EndChannel, end->value());
    }
    EXPECT_EQ(StartChannel, 50);
    EXPECT_EQ(EndChannel, 50);
}

// Raising start to 400 above an end of 300 moves end up to 400, instead of refusing the new start.
TEST_F(SettingsPanel, RaisingStartPushesEndUp)
{
    end->setValue(300);
    start->setValue(400);
    EXPECT_EQ(end->value(), 400);
    EXPECT_EQ(StartChannel, 400);
    EXPECT_EQ(EndChannel, 400);
}

// Each case starts from 100-300 with start code 0, selects the whole edit and types. A snapshot is
// taken after each key, plus one more after Enter or focus-out. In "0 into Start, then left", the
// 0 is below the minimum and changes nothing while typing, and leaving turns it into 1. In "more
// digits above the range", 5, 51 and 512 apply, and the fourth digit leaves end at 512.
TEST_F(SettingsPanel, TypedValuesApplyInRangeAndBecomeTheNearestLimit)
{
    // The settings after each keystroke, then after the edit is finished:
    // "start-end code".
    enum class Finish { None, Enter, Leave };
    // A case has one step per key, plus one when finish is Enter or Leave.
    const struct {
        const char *name;
        const char *edit;
        std::vector<std::string> keys; // "\b": Backspace
        Finish finish;
        std::vector<std::string> steps;
        std::string shown; // the edit's text at the end
    } cases[] = {
        {"digits into End pull Start along only as far as needed",
         "edEndChannel",
         {"5", "0"},
         Finish::Leave,
         {"5-5 0", "5-50 0", "5-50 0"},
         "50"},
        {"above the range into End",
         "edEndChannel",
         {"6", "0", "0"},
         Finish::Leave,
         {"6-6 0", "6-60 0", "6-512 0", "6-512 0"},
         "512"},
        {"above the range into Start",
         "edStartChannel",
         {"9", "9", "9"},
         Finish::None,
         {"9-300 0", "99-300 0", "512-512 0"},
         "512"},
        {"above the range into Start Code",
         "edStartCode",
         {"3", "0", "0"},
         Finish::Enter,
         {"100-300 3", "100-300 30", "100-300 255", "100-300 255"},
         "255"},
        {"more digits above the range",
         "edEndChannel",
         {"5", "1", "2", "0"},
         Finish::None,
         {"5-5 0", "5-51 0", "5-512 0", "5-512 0"},
         "512"},
        {"0 into Start, then left",
         "edStartChannel",
         {"0"},
         Finish::Leave,
         {"100-300 0", "1-300 0"},
         "1"},
        {"0 into Start, then Enter",
         "edStartChannel",
         {"0"},
         Finish::Enter,
         {"100-300 0", "1-300 0"},
         "1"},
        {"Start cleared, then left",
         "edStartChannel",
         {"\b"},
         Finish::Leave,
         {"100-300 0", "1-300 0"},
         "1"},
        {"End cleared, then typed anew",
         "edEndChannel",
         {"\b", "4", "0", "0"},
         Finish::Leave,
         {"100-300 0", "4-4 0", "4-40 0", "4-400 0", "4-400 0"},
         "400"},
        {"letters are not taken",
         "edStartCode",
         {"7", "x", "-"},
         Finish::Leave,
         {"100-300 7", "100-300 7", "100-300 7", "100-300 7"},
         "7"},
    };
    // Formats the held settings as "start-end code", the same form as the steps strings.
    auto held = [] {
        return std::to_string(StartChannel) + '-' + std::to_string(EndChannel) + ' ' +
               std::to_string(OutputFrame.StartCode());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start->setValue(100);
        end->setValue(300);
        code->setValue(0);
        // The reset is checked before each case, so a case cannot pass on values left over from
        // the one before.
        ASSERT_EQ(held(), "100-300 0");
        auto *edit = Find<QSpinBox>(c.edit);
        // Selecting everything makes the first key replace the old value instead of appending to
        // it.
        edit->selectAll();
        std::vector<std::string> steps;
        for (const std::string &key : c.keys) {
            // Backspace is sent as a key press, because keyClicks types text characters.
            if (key == "\b")
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString::fromStdString(key));
            steps.push_back(held());
        }
        if (c.finish == Finish::Enter) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (c.finish == Finish::Leave) {
            // A synthetic focus-out event stands for tabbing away, without moving focus to another
            // widget.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &leave);
        }
        // Cases that finish with None get no extra snapshot, so their steps have exactly one entry
        // per key.
        if (c.finish != Finish::None)
            steps.push_back(held());
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        // This ties the frame's start code to the control after every case, including the ones
        // that were clamped.
        EXPECT_EQ(OutputFrame.StartCode(), code->value()); // what the frames carry
    }
}

// A non-zero start code turns the field yellow and adds HighlightPrefix to the first status
// section. Going back to 0 removes both.
TEST_F(SettingsPanel, NonZeroStartCodeIsHighlighted)
{
    // Without this guard, a yellow default background would make the highlight check below
    // meaningless.
    ASSERT_NE(normalCodeColour, QColor(Qt::yellow));
    code->setValue(1);
    EXPECT_EQ(OutputFrame.StartCode(), 1);
    EXPECT_EQ(CodeColour(), QColor(Qt::yellow));
    EXPECT_EQ(PanelText(0), QString::fromUtf16(HighlightPrefix) + "Start Code 1 Dec");
    code->setValue(0);
    EXPECT_EQ(OutputFrame.StartCode(), 0);
    EXPECT_EQ(CodeColour(), normalCodeColour);
    EXPECT_EQ(PanelText(0), "Start Code 0 Dec");
}

// The window under a dark desktop palette.
class DarkPalette : public PagesTest {
protected:
    // The dark palette is installed before PagesTest::SetUp, so the widgets created there start
    // with it. The desktop palette is saved first so that TearDown can restore it.
    void SetUp() override
    {
        systemPalette = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(35, 35, 35));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
        PagesTest::SetUp();
    }
    void TearDown() override
    {
        // Restoring the palette after the base teardown means the window is gone before the
        // palette changes back.
        PagesTest::TearDown();
        QApplication::setPalette(systemPalette);
    }
    QPalette systemPalette;
};

// Under a dark palette, the yellow highlight must come with dark text. This is checked both in the
// palette and in the pixels actually drawn.
TEST_F(DarkPalette, TheYellowStartCodeKeepsDarkText)
{
    Open();
    auto *code = Find<QSpinBox>("edStartCode");
    auto *text = code->findChild<QLineEdit *>();
    // The darkest pixel of the box, drawn as the operator sees it.
    auto darkestDrawn = [&] {
        // The grab may be scaled by the device pixel ratio, so the inset rectangle is scaled to
        // match. With a ratio of 2, the 3-pixel inset becomes 6 image pixels.
        const QImage image = text->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        // The 3-pixel inset skips the frame border, whose pixels could be dark whatever the text
        // colour.
        const QRect frame = text->rect().adjusted(3, 3, -3, -3); // within its frame
        const QRect inside(frame.topLeft() * scale, frame.size() * scale);
        // darkest starts at the maximum lightness, so it can only fall. A value under 60 means
        // some dark text was actually drawn on the yellow.
        int darkest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
        return darkest;
    };
    code->setValue(1);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_LT(text->palette().color(QPalette::Text).lightness(), 60);
    EXPECT_LT(darkestDrawn(), 60);
    code->setValue(0);
    // Going back to 0 restores the dark palette's own base and text, not a light default.
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(35, 35, 35));
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::white));
}

// Each control's handler rewrites every setting from the controls. A global changed directly is
// therefore overwritten at the next change of any control.
TEST_F(SettingsPanel, EveryControlCopiesAllSettings)
{
    delay->stepBy(7);
    EXPECT_EQ(FrameDelay, 100);
    limit->click();
    EXPECT_TRUE(LimitLength);
    // A setting changed behind the panel's back is taken back from the
    // controls at the panel's next change, whichever control it is.
    StartChannel = 9;
    FrameDelay = 40;
    code->setValue(3);
    // StartChannel's direct change to 9 is replaced by the control's 1, and FrameDelay's 40 by the
    // control's 100.
    EXPECT_EQ(StartChannel, 1);
    EXPECT_EQ(FrameDelay, 100);
    EXPECT_EQ(OutputFrame.StartCode(), 3);
}

// A format click refills the grid only when the format actually changes and the data window is
// visible. The status line is refreshed in every case.
TEST_F(SettingsPanel, DisplayFormatRefillsTheGridOnlyWhenItChangesAndTheWindowShows)
{
    const struct {
        const char *name;
        bool windowShown;
        const char *item;
        int format;
        int gridRefills;
    } steps[] = {
        {"new format, window hidden", false, "Hex", 1, 0},
        {"same format, window shown", true, "Hex", 1, 0},
        {"new format, window shown", true, "Percent", 2, 1},
    };
    // level is incremented before each use, giving 11, 12 and 13, so each step's expected status
    // text differs from the last.
    uint8_t level = 10;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.windowShown)
            ShowChannelData();
        ASSERT_EQ(window->UniverseData()->isVisible(), s.windowShown);
        // A level that only a refill of the status line can show.
        OutputFrame.Set(1, ++level);
        // The spy is created per step, so its count covers only that step's click.
        QSignalSpy refills(GridModel(), &QAbstractItemModel::dataChanged);
        FormatItem(QString::fromLatin1(s.item))->click();
        EXPECT_EQ(DisplayFormat, s.format);
        EXPECT_EQ(refills.count(), s.gridRefills);
        EXPECT_EQ(PanelText(2), QStringLiteral("%1 Dec").arg(level));
    }
}

// Loading defaults asks first. A No changes nothing, and a Yes resets the panel's settings while
// the page levels and the chaser stay.
TEST_F(SettingsPanel, DefaultsAskFirstAndResetOnlyTheSettings)
{
    // The fader window away from 1, and levels on two pages.
    ShowPage(FadersTab);
    Find<QSpinBox>("edFaderStart")->setValue(30);
    // With the fader start at 30, fader 10 is channel 30 + 10 - 1 = 39.
    Find<QSlider>("slFader10")->setValue(77); // channel 39
    ShowPage(RgbTab);
    AwayFromDefaults();
    Find<QSlider>("slRed")->setValue(200);
    Find<QSlider>("slChaseIntensity")->setValue(90);
    const TPageBuffer rgb = RgbLevels;
    const TPageBuffer faders = FaderLevels;
    // The red level 200 lands on channels 10, 13, 16 and 19, inside the start 10 to end 20 range.
    ASSERT_EQ(ByLevel(Frame()), (LevelMap{{200, {10, 13, 16, 19}}}));
    // Format 2 comes from "Percent" and fader start 30 from the fader page.
    const Values before{10, 20, 100, 5, true, 2, 30};
    ASSERT_EQ(Shown(), before);
    ASSERT_EQ(Held(), before);

    auto *defaults = Find<QPushButton>("btLoadDefaults");
    // answer is the reply the fixture's message box returns. No must leave the panel and the
    // settings as they were.
    answer = QMessageBox::No;
    QTest::mouseClick(defaults, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "This will reset all settings to their defaults.  Proceed?");
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(messages[0].defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(messages[0].centredOnMain);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Held(), before);

    ShowChannelData();
    // The spy is attached after ShowChannelData, so the refresh from showing the window is not
    // counted.
    QSignalSpy refills(GridModel(), &QAbstractItemModel::dataChanged);
    answer = QMessageBox::Yes;
    QTest::mouseClick(defaults, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Shown(), Defaults);
    EXPECT_EQ(Held(), Defaults);
    EXPECT_EQ(CodeColour(), normalCodeColour);
    // The fader page follows its window back to channel 1.
    for (int k = 1; k <= FaderCount; ++k) {
        const QByteArray n = QByteArray::number(k);
        EXPECT_EQ(Find<QLabel>(("laFader" + n).constData())->text(), QString::number(k));
        EXPECT_EQ(Find<QSpinBox>(("edFader" + n).constData())->value(), FaderLevels[k]);
    }
    // The grid shows decimal values again; the levels and the chaser stay.
    EXPECT_EQ(refills.count(), 1);
    // The cell is "200" in decimal because the format is back to 0.
    EXPECT_EQ(GridModel()->index(0, 9).data().toString(), "200");
    // The frame keeps the same levels even though the range is now 1-512, because only the
    // settings are reset, not the page buffers.
    EXPECT_EQ(ByLevel(Frame()), (LevelMap{{200, {10, 13, 16, 19}}}));
    EXPECT_EQ(RgbLevels, rgb);
    EXPECT_EQ(FaderLevels, faders);
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 90);
}

TEST_F(SettingsPanel, FillingTheControlsRunsNoHandler)
{
    AwayFromDefaults();
    // The settings each control's change leaves, once the panel's own
    // handler has run.
    std::vector<Values> seen;
    // probes is declared after seen, so it is destroyed first and disconnects the lambdas before
    // the vector they capture goes away.
    QObject probes; // ends the probes before seen goes
    // These connections are made after the panel's own, so Qt runs them after the panel's handler
    // for the same signal.
    auto probe = [&] { seen.push_back(Held()); };
    for (QSpinBox *edit : {start, end, delay, code})
        QObject::connect(edit, &QSpinBox::valueChanged, &probes, probe);
    QObject::connect(limit, &QCheckBox::toggled, &probes, probe);

    answer = QMessageBox::Yes;
    QTest::mouseClick(Find<QPushButton>("btLoadDefaults"), Qt::LeftButton);
    // Five entries, all equal to Defaults. Every setting was already at its default before the
    // first control changed, and no handler rewrote the settings from half-filled controls.
    EXPECT_EQ(seen, std::vector<Values>(5, Defaults)); // each of the five changed

    // The operator's next change is handled again.
    start->setValue(7);
    EXPECT_EQ(StartChannel, 7);
}

} // namespace
