// SPDX-License-Identifier: Apache-2.0
#include "views/output_status_bar.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// An empty text hides the label, so an item with nothing to say takes no room in the bar; any text
// shows it again.
void Show(QLabel *label, const std::string &text)
{
    label->setText(QString::fromStdString(text));
    label->setVisible(!text.empty());
}

// Words of the status texts, in the operator's language.
OutputStatusWords TranslatedWords()
{
    // QT_TRANSLATE_NOOP only marks a text for extraction; this looks up its translation under the
    // same context at run time. The words are taken once, when the bar is made.
    auto words = [](const char *text) {
        return QCoreApplication::translate("OutputStatusBar", text).toStdString();
    };
    OutputStatusWords w;
    w.closed = words(QT_TRANSLATE_NOOP("OutputStatusBar", "Closed"));
    w.sending = words(QT_TRANSLATE_NOOP("OutputStatusBar", "Sending"));
    w.blackout = words(QT_TRANSLATE_NOOP("OutputStatusBar", "Blackout"));
    w.failing = words(QT_TRANSLATE_NOOP("OutputStatusBar", "Failing"));
    // Words with %1 or %2 keep those markers here; nothing in this file fills them.
    w.lost = words(QT_TRANSLATE_NOOP("OutputStatusBar", "Adapter lost, waiting for %1"));
    w.rate = words(QT_TRANSLATE_NOOP("OutputStatusBar", "%1 fps"));
    w.slotCount = words(QT_TRANSLATE_NOOP("OutputStatusBar", "%1 slots"));
    w.timing = words(QT_TRANSLATE_NOOP("OutputStatusBar", "break %1 ms, MAB %2 ms"));
    w.failed = words(QT_TRANSLATE_NOOP("OutputStatusBar", "%1 failed"));
    w.longInterval = words(QT_TRANSLATE_NOOP("OutputStatusBar", "interval %1 ms > 1 s"));
    w.longIntervalExplained = words(QT_TRANSLATE_NOOP(
        "OutputStatusBar", "DMX512-A allows at most 1 s from break to break; many fixtures blank "
                           "or hold their last levels when frames come less often."));
    w.startCode = words(QT_TRANSLATE_NOOP("OutputStatusBar", "start code %1"));
    w.startCodeExplained = words(QT_TRANSLATE_NOOP(
        "OutputStatusBar", "Start code %1 (%2): dimmers and ordinary fixtures ignore these "
                           "frames; only start code 0 carries levels."));
    w.textPacket = words(QT_TRANSLATE_NOOP("OutputStatusBar", "text packet"));
    w.rdm = words(QT_TRANSLATE_NOOP("OutputStatusBar", "RDM"));
    w.systemInformation = words(QT_TRANSLATE_NOOP("OutputStatusBar", "system information packet"));
    w.alternateStartCode = words(QT_TRANSLATE_NOOP("OutputStatusBar", "alternate start code"));
    w.padded = words(QT_TRANSLATE_NOOP("OutputStatusBar", "padded to 24 channels"));
    w.paddedExplained = words(QT_TRANSLATE_NOOP(
        "OutputStatusBar", "A \"DMX Pro\" adapter takes no fewer than 24 channels: frames "
                           "limited to %1 channels go out padded with zero levels up to 24."));
    w.longFrame = words(QT_TRANSLATE_NOOP("OutputStatusBar", "frame longer than the interval"));
    w.longFrameExplained = words(QT_TRANSLATE_NOOP(
        "OutputStatusBar", "A frame of %1 slots needs longer on the line than the frame "
                           "interval; frames go out as soon as the line is free, less often "
                           "than set."));
    return w;
}

} // namespace

// The items appear left to right in the order they are added. Only stAdapter has a stretch, so it
// takes all the spare width.
OutputStatusBar::OutputStatusBar(QWidget *parent) : QStatusBar(parent), words_(TranslatedWords())
{
    setObjectName(QStringLiteral("OutputStatus"));
    setSizeGripEnabled(false);
    stState = AddItem("stState");
    stAdapter = AddItem("stAdapter", 1);
    stRate = AddItem("stRate");
    stSlots = AddItem("stSlots");
    stTiming = AddItem("stTiming");
    stFailures = AddItem("stFailures");
    stWarning = AddItem("stWarning");
    // Amber with dark text, readable on light and dark palettes alike.
    stWarning->setStyleSheet(
        QStringLiteral("QLabel { background: #FFBF00; color: black; padding: 0 4px; }"));
    // Until the first Refresh only the state shows, reading closed; the other items start hidden.
    stState->setText(QString::fromStdString(words_.closed));
    for (QLabel *label : {stAdapter, stRate, stSlots, stTiming, stFailures, stWarning})
        label->hide();
}

QLabel *OutputStatusBar::AddItem(const char *name, int stretch)
{
    // The label is parented to the bar, which owns it.
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    addWidget(label, stretch);
    return label;
}

void OutputStatusBar::Refresh(const OutputSession &session, bool blackout,
                              const OutputSettingsView &settings)
{
    // The meter restarts when the session is closed now or was closed at the last refresh, so a
    // rate never averages over a closed gap. Example: Closed, then Sending at the next refresh;
    // the old state is Closed, so the meter resets and this sample is its first. lastState_ starts
    // as Closed, so the very first refresh resets the meter too.
    const OutputState state = session.State();
    if (state == OutputState::Closed || lastState_ == OutputState::Closed)
        meter_.Reset(); // a new open measures afresh
    lastState_ = state;
    // Each refresh gives the meter one sample: the session's sent-frame count at the current time.
    meter_.Sample(FrameRateMeter::Clock::now(), session.FramesSent());
    texts_ = DescribeOutput(session, meter_.FramesPerSecond(), blackout, settings, words_);
    Show(stState, texts_.state);
    Show(stAdapter, texts_.adapter);
    Show(stRate, texts_.rate);
    Show(stSlots, texts_.slotCount);
    Show(stTiming, texts_.timing);
    Show(stFailures, texts_.failures);
    // The warning sign goes in front only when there is a warning; an empty warning stays empty
    // and hides the label.
    Show(stWarning, texts_.warning.empty() ? std::string() : "\u26A0 " + texts_.warning);
    // Set on every refresh, so an empty explanation clears the tooltip of a warning that has gone.
    stWarning->setToolTip(QString::fromStdString(texts_.warningExplained));
}
