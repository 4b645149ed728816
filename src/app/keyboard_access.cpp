// SPDX-License-Identifier: Apache-2.0
#include "app/keyboard_access.h"

#include "core/global.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>

namespace {

// Looks the text up in the "KeyboardAccess" context, the one QT_TRANSLATE_NOOP marks below. That
// is how the marked literals get translated here.
QString Text(const char *text)
{
    return QCoreApplication::translate("KeyboardAccess", text);
}

// Its name for assistive tools, and its tooltip (the same words, unless a
// tooltip of its own is given).
void Describe(QWidget *window, const QString &name, const QString &accessible,
              const QString &tip = {})
{
    // A control that is not found is skipped, so one call list serves windows that lack some
    // controls.
    auto *widget = window->findChild<QWidget *>(name);
    if (!widget)
        return;
    widget->setAccessibleName(accessible);
    // Without a tip of its own, the accessible name doubles as the tooltip.
    widget->setToolTip(tip.isEmpty() ? accessible : tip);
}

// Tab visits these controls in this order.
void TabChain(QWidget *window, std::initializer_list<const char *> names)
{
    // A name that is not found breaks the chain. In {a, missing, b}, b is not linked to a, because
    // previous becomes null.
    QWidget *previous = nullptr;
    for (const char *name : names) {
        QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(name));
        if (previous && w)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// The tooltip names the shortcut, as the blackout's does.
void Bind(QWidget *window, const char *name, const QKeySequence &keys, const QString &tip)
{
    auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
    // A missing action is skipped, like a missing control in Describe.
    if (!action)
        return;
    action->setShortcut(keys);
    // Example: "Run the chase" with F5 becomes "Run the chase (F5)". NativeText gives the
    // platform's own spelling of keys such as Ctrl.
    action->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}

// The control a caption names: the one just to its right on its row, or just
// below it in its column.
QWidget *CaptionedControl(const QLabel *caption)
{
    // Slack is the misalignment in pixels allowed between a caption and its control. Gap is the
    // farthest a control may sit from the caption.
    constexpr int Slack = 4;
    constexpr int Gap = 12;
    const QRect c = caption->geometry();
    QWidget *best = nullptr;
    // Starting just above Gap means a control more than Gap pixels away is never chosen.
    int bestDistance = Gap + 1;
    for (QWidget *w :
         caption->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only controls Tab can reach may become a caption's buddy.
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        const QRect g = w->geometry();
        int distance = Gap + 1;
        // Same row: tops within Slack, and the control starts no more than Slack left of the
        // caption's right edge. Otherwise same column, measured downward. Caption right 80,
        // control left 86: distance 6, taken. Control left 95: distance 15, over Gap.
        if (std::abs(g.top() - c.top()) <= Slack && g.left() >= c.right() - Slack)
            distance = g.left() - c.right();
        else if (std::abs(g.left() - c.left()) <= Slack && g.top() >= c.bottom() - Slack)
            distance = g.top() - c.bottom();
        // Strictly less: of two controls at equal distance, the first one found is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    return best;
}

// Marks a letter of the text as its mnemonic: a word's first letter where one
// is free, else any free letter; nothing when none is free.
QString WithMnemonic(const QString &text, QSet<QChar> &used)
{
    // Text that already has an '&' is kept unchanged, and the letter after the '&' is reserved so
    // no other text on the page takes it.
    if (const qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0) {
        if (at + 1 < text.size()) // marked already (a translation may do so)
            used.insert(text[at + 1].toLower());
        return text;
    }
    // Two passes: first only letters that start a word, then any letter. With 'c' and 's' taken,
    // "Chase step" gets no word start, so the second pass gives "C&hase step".
    for (bool wordStart : {true, false})
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar letter = text[i].toLower();
            // Lower case is the set's key, so 'R' and 'r' count as the same key.
            if (!letter.isLetter() || (wordStart && i > 0 && text[i - 1].isLetterOrNumber()) ||
                used.contains(letter))
                continue;
            used.insert(letter);
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    // With every letter taken, the text goes back unmarked.
    return text;
}

// Mnemonics for the captions of one page that name one control: captions
// with a control beside them, check boxes, radio buttons and buttons whose
// text no other button shares, in the order Tab visits them.
void AddMnemonics(QWidget *page)
{
    QSet<QChar> used;
    QMap<QString, int> buttonTexts;
    // Counts each button text on the page. A text two buttons share, like the toggles, gets no
    // mnemonic, since one key could not pick between them.
    for (const QAbstractButton *b : page->findChildren<QAbstractButton *>())
        ++buttonTexts[b->text()];
    // Follows the focus chain from the page while the widgets stay inside it. It stops at the
    // first repeat, so a chain that closes on itself ends.
    QWidget *first = page->nextInFocusChain();
    QList<QWidget *> order;
    for (QWidget *w = first; page->isAncestorOf(w) && !order.contains(w); w = w->nextInFocusChain())
        order.append(w);
    QMap<QWidget *, QLabel *> captionOf;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        // Labels with an object name and labels that already have a buddy are skipped. The rest
        // become the buddy of the control CaptionedControl finds, so their mnemonic moves focus to
        // it.
        if (!label->objectName().isEmpty() || label->buddy())
            continue; // a label whose text changes, or one bound already
        if (QWidget *control = CaptionedControl(label)) {
            label->setBuddy(control);
            captionOf.insert(control, label);
        }
    }
    for (QWidget *w : order) {
        // A caption is marked at its control's place in the Tab order, so controls Tab visits
        // earlier get first pick of letters.
        if (QLabel *caption = captionOf.value(w))
            caption->setText(WithMnemonic(caption->text(), used));
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (button && qobject_cast<QPushButton *>(button) == nullptr &&
            qobject_cast<QCheckBox *>(button) == nullptr &&
            qobject_cast<QRadioButton *>(button) == nullptr)
            continue; // tool buttons: their actions have shortcuts
        // Only push buttons, check boxes and radio buttons with a text no other button shares get
        // a mnemonic here.
        if (button && buttonTexts.value(button->text()) == 1)
            button->setText(WithMnemonic(button->text(), used));
    }
    // Buttons Tab does not visit ("Defaults") come last.
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (!order.contains(button) && buttonTexts.value(button->text()) == 1)
            button->setText(WithMnemonic(button->text(), used));
}

} // namespace

// Bind must run first: the lines below copy the tooltips Bind built, shortcut included.
void AddKeyboardAccess(QWidget *window)
{
    // The tool bar and the chaser.
    Bind(window, "actUSBPort", QKeySequence(Qt::CTRL | Qt::Key_O),
         Text("Open or close the chosen adapter"));
    Bind(window, "actUniverseData", QKeySequence(Qt::CTRL | Qt::Key_U),
         Text("Show or hide the channel data window"));
    Bind(window, "actAbout", QKeySequence(Qt::Key_F1), Text("About this program"));
    Bind(window, "actChaseRun", QKeySequence(Qt::Key_F5), Text("Run the chase"));
    Bind(window, "actChasePause", QKeySequence(Qt::Key_F6), Text("Pause the chase"));
    Bind(window, "actChaseReset", QKeySequence(Qt::Key_F7), Text("Back to the first step"));
    Bind(window, "actChaseStepBack", QKeySequence(Qt::Key_F8), Text("One step back"));
    Bind(window, "actChaseStepFwd", QKeySequence(Qt::Key_F9), Text("One step forward"));
    // The view button has no action of its own, so it copies the action's tooltip, shortcut text
    // and all.
    if (auto *view = window->findChild<QAction *>(QStringLiteral("actUniverseData")))
        if (auto *button = window->findChild<QAbstractButton *>(QStringLiteral("btViewChannels")))
            button->setToolTip(view->toolTip());
    // The window must hold an actAbout action, because the pointer found here is used without a
    // check.
    Describe(window, QStringLiteral("AdvToolBarButton3"), Text("About"),
             window->findChild<QAction *>(QStringLiteral("actAbout"))->toolTip());

    // The "RGB / Single" page.
    const struct {
        // The middle of the control names; it is not translated.
        const char *part;
        // Translatable name shared by the column's edit and track bar.
        const char *level;
        // Translatable name of the column's toggle button.
        const char *toggle;
    } columns[] = {
        {"Red", QT_TRANSLATE_NOOP("KeyboardAccess", "Red level"),
         QT_TRANSLATE_NOOP("KeyboardAccess", "Toggle red")},
        {"Green", QT_TRANSLATE_NOOP("KeyboardAccess", "Green level"),
         QT_TRANSLATE_NOOP("KeyboardAccess", "Toggle green")},
        {"Blue", QT_TRANSLATE_NOOP("KeyboardAccess", "Blue level"),
         QT_TRANSLATE_NOOP("KeyboardAccess", "Toggle blue")},
        {"Intensity", QT_TRANSLATE_NOOP("KeyboardAccess", "Intensity level"),
         QT_TRANSLATE_NOOP("KeyboardAccess", "Toggle intensity")},
    };
    // A column's controls share one name part: "Red" gives edRed, slRed and btToggleRed.
    for (const auto &c : columns) {
        const QString part = QString::fromLatin1(c.part);
        Describe(window, QStringLiteral("ed") + part, Text(c.level));
        Describe(window, QStringLiteral("sl") + part, Text(c.level));
        // The toggle's tooltip adds the rule it states: a level of 128 or more goes to 0, anything
        // lower to 255.
        Describe(window, QStringLiteral("btToggle") + part, Text(c.toggle),
                 Text(c.toggle) + Text(": to 0 from 128 up, else to 255"));
    }
    Describe(window, QStringLiteral("RadioButton1"), Text("DMX Open"),
             Text("Adapters driven as a plain serial line"));
    Describe(window, QStringLiteral("RadioButton2"), Text("DMX Pro"),
             Text("Adapters whose description reads DMX USB PRO"));
    Describe(window, QStringLiteral("BitBtn2"), Text("Rescan"),
             Text("List the attached adapters again"));
    // The window must hold an actRescanPorts action, because it is used without a check.
    window->findChild<QAction *>(QStringLiteral("actRescanPorts"))
        ->setToolTip(Text("List the attached adapters again"));
    // Its tooltip follows the chosen adapter.
    if (auto *list = window->findChild<QWidget *>(QStringLiteral("edDongleList")))
        list->setAccessibleName(Text("Adapter"));
    Describe(window, QStringLiteral("edStartChannel"), Text("Start channel"));
    Describe(window, QStringLiteral("edEndChannel"), Text("End channel"));
    Describe(window, QStringLiteral("edFrameDelay"), Text("Frame delay in ms"));
    Describe(window, QStringLiteral("edStartCode"), Text("Start code"));
    Describe(window, QStringLiteral("cbLimitFrameLength"), Text("Limit Length"),
             Text("Frames end at the End channel"));
    Describe(window, QStringLiteral("rbDisplayFormatDecimal"), Text("Decimal"),
             Text("Channel data in decimal"));
    Describe(window, QStringLiteral("rbDisplayFormatHex"), Text("Hex"),
             Text("Channel data in hexadecimal"));
    Describe(window, QStringLiteral("rbDisplayFormatPercent"), Text("Percent"),
             Text("Channel data in percent"));
    Describe(window, QStringLiteral("btLoadDefaults"), Text("Defaults"),
             Text("Reset all settings to their defaults"));
    // The list comes before Rescan, as they stand side by side.
    TabChain(window, {"edDongleList", "BitBtn2"});

    // The chaser.
    Describe(window, QStringLiteral("edChaseGrouping"), Text("Chase grouping"));
    Describe(window, QStringLiteral("edChaseIntensity"), Text("Chase intensity"));
    Describe(window, QStringLiteral("slChaseIntensity"), Text("Chase intensity"));
    Describe(window, QStringLiteral("edChaseDelay"), Text("Chase step time in ms"));
    Describe(window, QStringLiteral("slChaseDelay"), Text("Chase step time in ms"));
    // Each edit above its track bar, whichever of the two was made first.
    TabChain(window, {"edChaseGrouping", "edChaseIntensity", "slChaseIntensity", "edChaseDelay",
                      "slChaseDelay", "btChaseStart"});

    // The faders.
    Describe(window, QStringLiteral("edFaderStart"), Text("First fader channel"));
    Describe(window, QStringLiteral("btAllFadersOn"), Text("All Faders On"),
             Text("All 512 channels of this page to 255"));
    Describe(window, QStringLiteral("btAllFadersOff"), Text("All Faders Off"),
             Text("All 512 channels of this page to 0"));
    // Tags run from 1 to FaderCount, giving edFader1, slFader1, btToggle1 and so on. The fader
    // toggles use numbers where the RGB page's use colour names.
    for (int tag = 1; tag <= FaderCount; ++tag) {
        const QString n = QString::number(tag);
        Describe(window, QStringLiteral("edFader") + n, Text("Fader %1 level").arg(tag));
        Describe(window, QStringLiteral("slFader") + n, Text("Fader %1 level").arg(tag));
        Describe(window, QStringLiteral("btToggle") + n, Text("Toggle fader %1").arg(tag),
                 Text("Toggle fader %1").arg(tag) + Text(": to 0 from 128 up, else to 255"));
    }

    // Mnemonics come last because AddMnemonics follows each page's focus chain, which TabChain
    // changed above. The used letters are kept per page, so two pages may reuse one letter.
    if (auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl")))
        for (int i = 0; i < pages->count(); ++i)
            AddMnemonics(pages->widget(i));
}
