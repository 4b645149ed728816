#include "views/output_status_bar.h"

#include <QLabel>

namespace {

void Show(QLabel *label, const std::string &text)
{
    label->setText(QString::fromStdString(text));
    label->setVisible(!text.empty());
}

} // namespace

OutputStatusBar::OutputStatusBar(QWidget *parent) : QStatusBar(parent)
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
    stState->setText(QStringLiteral("Closed"));
    for (QLabel *label : {stAdapter, stRate, stSlots, stTiming, stFailures, stWarning})
        label->hide();
}

QLabel *OutputStatusBar::AddItem(const char *name, int stretch)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    addWidget(label, stretch);
    return label;
}

void OutputStatusBar::Refresh(const OutputSession &session, bool blackout,
                              const OutputSettingsView &settings)
{
    const OutputState state = session.State();
    if (state == OutputState::Closed || lastState_ == OutputState::Closed)
        meter_.Reset(); // a new open measures afresh
    lastState_ = state;
    meter_.Sample(FrameRateMeter::Clock::now(), session.FramesSent());
    texts_ = DescribeOutput(session, meter_.FramesPerSecond(), blackout, settings);
    Show(stState, texts_.state);
    Show(stAdapter, texts_.adapter);
    Show(stRate, texts_.rate);
    Show(stSlots, texts_.slotCount);
    Show(stTiming, texts_.timing);
    Show(stFailures, texts_.failures);
    Show(stWarning, texts_.warning.empty() ? std::string() : "\u26A0 " + texts_.warning);
    stWarning->setToolTip(QString::fromStdString(texts_.warningExplained));
}
