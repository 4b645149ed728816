// SPDX-License-Identifier: Apache-2.0
// Shortcuts, names for assistive tools, tooltips and the tab order.
#include "pages_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// Helpers shared by the keyboard and accessibility checks, all working on the window that Open
// creates.
class KeyboardAccess : public PagesTest {
protected:
    // Returns an empty name when Qt provides no accessible interface for the widget, so such a
    // widget fails the non-empty name check.
    static QString AccessibleName(QWidget *w)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        return face ? face->text(QAccessible::Name) : QString();
    }
    // The operator's buttons and track bars of a part of the window, without
    // the parts Qt makes for itself (tab scrollers, the tool bar's extension).
    static std::vector<QWidget *> Controls(QWidget *part)
    {
        std::vector<QWidget *> controls;
        // findChildren is recursive, and qobject_cast also matches subclasses. Tool buttons, push
        // buttons, check boxes and radio buttons nested in any layout all count.
        for (QWidget *w : part->findChildren<QWidget *>())
            if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QSlider *>(w)) &&
                !w->objectName().startsWith(QStringLiteral("qt_")) &&
                w->parentWidget()->metaObject()->className() != QByteArray("QTabBar"))
                controls.push_back(w);
        return controls;
    }
};

// The parts are the tool bar and each page, and each must have at least four controls. The
// uniqueness key is class name plus accessible name, so two sliders named alike fail, while a
// slider and a button with the same name would pass.
TEST_F(KeyboardAccess, EveryButtonAndTrackBarHasItsOwnNameAndATooltip)
{
    Open();
    auto *pages = Find<QTabWidget>("PageControl");
    std::vector<QWidget *> parts{Find<QToolBar>("ToolBar")};
    for (int i = 0; i < pages->count(); ++i)
        parts.push_back(pages->widget(i));
    for (QWidget *part : parts) {
        SCOPED_TRACE(part->objectName().toStdString());
        std::set<QString> names;
        const std::vector<QWidget *> controls = Controls(part);
        EXPECT_GE(controls.size(), 4u);
        for (QWidget *w : controls) {
            const QString name = AccessibleName(w);
            EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
            EXPECT_NE(name, "TGL") << w->objectName().toStdString();
            EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
            // An edit and its track bar may share a name; two buttons or two
            // track bars may not.
            EXPECT_TRUE(names.insert(w->metaObject()->className() + name).second)
                << name.toStdString();
        }
    }
    const std::pair<const char *, const char *> named[] = {
        {"btToggleRed", "Toggle red"},
        {"slGreen", "Green level"},
        {"btToggle3", "Toggle fader 3"},
        {"slFader3", "Fader 3 level"},
        {"slChaseDelay", "Chase step time in ms"},
    };
    for (const auto &[object, name] : named)
        EXPECT_EQ(AccessibleName(Find<QWidget>(object)), name) << object;
    // The captions stay as they are.
    EXPECT_EQ(Find<QAbstractButton>("btToggleRed")->text(), "TGL");
}

// One adapter is offered to the driver so that Ctrl+O has a device to open. The window is made
// active and waited for before any key press, because the key clicks are sent to the window and
// the checks expect the shortcuts to run.
TEST_F(KeyboardAccess, ShortcutsRunTheActions)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ShowPage(ChaserTab);
    Find<QSlider>("slChaseDelay")->setValue(200); // no real step during the test
    auto press = [&](QKeyCombination keys) {
        QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
    };
    const std::pair<const char *, QKeySequence> bound[] = {
        {"actUSBPort", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actUniverseData", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"actAbout", QKeySequence(Qt::Key_F1)},
        {"actChaseRun", QKeySequence(Qt::Key_F5)},
        {"actChasePause", QKeySequence(Qt::Key_F6)},
        {"actChaseReset", QKeySequence(Qt::Key_F7)},
        {"actChaseStepBack", QKeySequence(Qt::Key_F8)},
        {"actChaseStepFwd", QKeySequence(Qt::Key_F9)},
    };
    // Each tooltip must end with its shortcut in the platform's native spelling, in parentheses.
    for (const auto &[action, keys] : bound) {
        EXPECT_EQ(Find<QAction>(action)->shortcut(), keys) << action;
        EXPECT_TRUE(Find<QAction>(action)->toolTip().endsWith(
            " (" + keys.toString(QKeySequence::NativeText) + ")"))
            << action;
    }

    press(Qt::Key_F9);
    EXPECT_EQ(Chaser()->ChaseChannel(), 1);
    press(Qt::Key_F9);
    EXPECT_EQ(Chaser()->ChaseChannel(), 2);
    press(Qt::Key_F8);
    EXPECT_EQ(Chaser()->ChaseChannel(), 1);
    press(Qt::Key_F5);
    EXPECT_EQ(Chaser()->ChaseStatus(), csRunning);
    press(Qt::Key_F9); // disabled while running
    EXPECT_EQ(Chaser()->ChaseChannel(), 1);
    press(Qt::Key_F6);
    EXPECT_EQ(Chaser()->ChaseStatus(), csPaused);
    // F9 while paused moves to channel 2, and F7 must bring it back to 1.
    press(Qt::Key_F9);
    press(Qt::Key_F7);
    EXPECT_EQ(Chaser()->ChaseChannel(), 1);

    press(Qt::CTRL | Qt::Key_U);
    EXPECT_TRUE(window->UniverseData()->isVisible());
    // Showing the channel data window can take activation away, so the main window is reactivated
    // before the second Ctrl+U, which must hide it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(Qt::CTRL | Qt::Key_U);
    EXPECT_FALSE(window->UniverseData()->isVisible());

    press(Qt::CTRL | Qt::Key_O);
    EXPECT_TRUE(window->Output().IsOpen());
    press(Qt::CTRL | Qt::Key_O);
    EXPECT_FALSE(window->Output().IsOpen());
}

TEST_F(KeyboardAccess, TabOrderFollowsTheLayout)
{
    Open();
    // The named controls that Tab visits on a page, from its first one on.
    auto visited = [&](Page page, const char *first) {
        ShowPage(page);
        QWidget *pageWidget = Find<QTabWidget>("PageControl")->widget(page);
        std::vector<std::string> names;
        QWidget *w = Find<QWidget>(first);
        for (int guard = 0; guard < 500; ++guard, w = w->nextInFocusChain()) {
            if (!pageWidget->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) ||
                !w->isVisibleTo(pageWidget) || w->objectName().isEmpty() ||
                w->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            const std::string name = w->objectName().toStdString();
            if (std::find(names.begin(), names.end(), name) != names.end())
                break;
            names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ(visited(RgbTab, "edRed"), (std::vector<std::string>{"edRed",
                                                                  "slRed",
                                                                  "btToggleRed",
                                                                  "edGreen",
                                                                  "slGreen",
                                                                  "btToggleGreen",
                                                                  "edBlue",
                                                                  "slBlue",
                                                                  "btToggleBlue",
                                                                  "edIntensity",
                                                                  "slIntensity",
                                                                  "btToggleIntensity",
                                                                  "RadioButton1",
                                                                  "RadioButton2",
                                                                  "edDongleList",
                                                                  "BitBtn2",
                                                                  "edStartChannel",
                                                                  "edEndChannel",
                                                                  "edFrameDelay",
                                                                  "edStartCode",
                                                                  "cbLimitFrameLength",
                                                                  "rbDisplayFormatDecimal",
                                                                  "rbDisplayFormatHex",
                                                                  "rbDisplayFormatPercent"}));
    EXPECT_EQ(visited(ChaserTab, "edChaseGrouping"),
              (std::vector<std::string>{"edChaseGrouping", "edChaseIntensity", "slChaseIntensity",
                                        "edChaseDelay", "slChaseDelay", "btChaseStart",
                                        "btChasePause", "btChaseStop", "btChaseStep", "BitBtn1"}));
    // The expected faders order is the start edit and the two all-buttons, then edit, slider and
    // toggle for each fader in turn.
    std::vector<std::string> faders{"edFaderStart", "btAllFadersOn", "btAllFadersOff"};
    for (int k = 1; k <= FaderCount; ++k)
        for (const char *part : {"edFader", "slFader", "btToggle"})
            faders.push_back(part + std::to_string(k));
    EXPECT_EQ(visited(FadersTab, "edFaderStart"), faders);
}

} // namespace

namespace {

// The mnemonic letter of a caption, nothing when it has none.
std::optional<QChar> Mnemonic(const QString &caption)
{
    // Only the first '&' is used, and the letter is lowercased so that captions differing only in
    // letter case count as the same mnemonic. A caption ending in '&' has none.
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= caption.size())
        return std::nullopt;
    return caption[at + 1].toLower();
}

// On each page, every caption with a mnemonic must have its own letter, and each such label must
// have a buddy; a page needs at least three such captions. Then Alt plus the letter must move
// focus to the buddy named in the table.
TEST_F(KeyboardAccess, MnemonicsAreUniqueOnAPageAndReachTheirControls)
{
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *pages = Find<QTabWidget>("PageControl");
    // Every caption with a mnemonic, page by page: letter, caption, target.
    for (int i = 0; i < pages->count(); ++i) {
        ShowPage(Page(i));
        QWidget *page = pages->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        std::map<QChar, QString> letters;
        int captions = 0;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            auto *label = qobject_cast<QLabel *>(w);
            auto *button = qobject_cast<QAbstractButton *>(w);
            const QString text = label ? label->text() : button ? button->text() : QString();
            const std::optional<QChar> letter = Mnemonic(text);
            if (!letter)
                continue;
            ++captions;
            // On a clash, the message names both captions. letters[*letter] reads the caption that
            // was there first, since emplace did not replace it.
            EXPECT_TRUE(letters.emplace(*letter, text).second)
                << text.toStdString() << " and " << letters[*letter].toStdString();
            if (label) {
                EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
            }
        }
        EXPECT_GE(captions, 3);
    }

    // Alt and the letter reach the control.
    const struct {
        Page page;
        const char *caption; // as shown
        const char *control;
    } reach[] = {
        {RgbTab, "Red", "edRed"},
        {RgbTab, "Start", "edStartChannel"},
        {RgbTab, "Start Code", "edStartCode"},
        {ChaserTab, "Grouping", "edChaseGrouping"},
        {ChaserTab, "Delay ms", "edChaseDelay"},
        {FadersTab, "Start", "edFaderStart"},
    };
    for (const auto &r : reach) {
        SCOPED_TRACE(r.caption);
        ShowPage(r.page);
        QLabel *caption = nullptr;
        for (QLabel *label : pages->widget(r.page)->findChildren<QLabel *>())
            if (QString(label->text()).remove('&') == r.caption && label->buddy())
                caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->buddy(), Find<QWidget>(r.control));
        const std::optional<QChar> letter = Mnemonic(caption->text());
        ASSERT_TRUE(letter);
        QTest::keyClick(window.get(), static_cast<char>(letter->toLatin1()), Qt::AltModifier);
        EXPECT_TRUE(Find<QWidget>(r.control)->hasFocus());
    }
    ShowPage(RgbTab);
    auto *limit = Find<QAbstractButton>("cbLimitFrameLength");
    // On the check box, the mnemonic clicks it instead of moving focus. The check then waits up to
    // 5000 ms for the shared LimitLength flag to turn on.
    QTest::keyClick(window.get(), static_cast<char>(Mnemonic(limit->text())->toLatin1()),
                    Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return LimitLength.load(); }, 5000)); // a click, animated
}

} // namespace
