// SPDX-License-Identifier: Apache-2.0
// Bringing a page forward, and the pages' layout.
#include "pages_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <optional>
#include <string>

namespace {

TEST_F(PagesTest, StartCodeSurvivesEveryPageSwitch)
{
    Open();
    Find<QSpinBox>("edStartCode")->setValue(85);
    // The order brings each page forward twice, each time after a different page, so the switches
    // in both directions are tried.
    for (Page page : {ChaserTab, FadersTab, RgbTab, FadersTab, ChaserTab, RgbTab}) {
        // The trace prints the enum's number: 0 is the RGB page, 1 the chaser and 2 the faders.
        SCOPED_TRACE(page);
        ShowPage(page);
        EXPECT_EQ(OutputFrame.StartCode(), 85);
    }
}

TEST_F(PagesTest, ThePageInFrontFeedsTheFrame)
{
    Open();
    Find<QSlider>("slIntensity")->setValue(40);
    ShowPage(FadersTab);
    // The faders page starts at zero, so the frame is empty even though the RGB page holds 40.
    EXPECT_EQ(ByLevel(Frame()), LevelMap{});
    QTest::mouseClick(Find<QPushButton>("btAllFadersOn"), Qt::LeftButton);
    EXPECT_EQ(ByLevel(Frame()), (LevelMap{{255, AllChannels()}}));
    ShowPage(RgbTab);
    // The RGB page kept its 40 on every channel while hidden, and the frame takes it back.
    EXPECT_EQ(ByLevel(Frame()), (LevelMap{{40, AllChannels()}}));
    ShowPage(FadersTab);
    EXPECT_EQ(ByLevel(Frame()), (LevelMap{{255, AllChannels()}}));
}

TEST_F(PagesTest, ChaserBroughtForwardWhilePausedShowsItsLastStep)
{
    Open();
    ShowPage(ChaserTab);
    // Two steps forward while paused leave 127 on every third channel from 2, so the chaser's
    // channel is 2.
    Find<QAction>("actChaseStepFwd")->trigger();
    Find<QAction>("actChaseStepFwd")->trigger();
    const LevelMap step{{127, Series(2, 3, 512)}};
    ASSERT_EQ(ByLevel(Frame()), step);
    ShowPage(RgbTab);
    EXPECT_EQ(ByLevel(Frame()), LevelMap{});
    ShowPage(ChaserTab);
    EXPECT_EQ(ByLevel(Frame()), step);
    EXPECT_EQ(Chaser()->ChaseChannel(), 2);
}

TEST_F(PagesTest, ShowingAPageRedrawsTheChannelData)
{
    Open();
    Find<QAction>("actUniverseData")->trigger();
    Find<QSlider>("slRed")->setValue(9);
    ShowPage(FadersTab);
    // Cell (0, 0) shows channel 1, red's first channel: it reads 0 while the faders page is in
    // front and 9 once the RGB page returns.
    EXPECT_EQ(GridModel()->index(0, 0).data().toString(), "0");
    ShowPage(RgbTab);
    EXPECT_EQ(GridModel()->index(0, 0).data().toString(), "9");
}

// How a control is named in a failure: its object name, else its caption.
std::string Named(const QWidget *w)
{
    // A control with no object name falls back to its text property, which is empty for controls
    // without one.
    return (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName())
        .toStdString();
}

// A caption as drawn: a mnemonic's marker takes no room.
QString Drawn(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Whether a control's caption (and icon) has room on its face; nothing for
// the parts a control is made of.
std::optional<bool> CaptionFits(const QWidget *w)
{
    // A label needs its drawn text to fit its contents rect. A button needs text plus icon within
    // its face less its margins, or less the indicator for radio buttons and check boxes. A group
    // box needs the title rect computed by the style to lie inside it. Spin boxes, sliders and
    // combo boxes always fit, and any other widget gives no answer.
    const QStyle *style = w->style();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->fontMetrics().horizontalAdvance(Drawn(label->text())) <=
               label->contentsRect().width();
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        int needed = button->fontMetrics().horizontalAdvance(Drawn(button->text()));
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        int room = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin);
        if (qobject_cast<const QRadioButton *>(button))
            room = button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        else if (qobject_cast<const QCheckBox *>(button))
            room = button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth) -
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        return needed <= room;
    }
    if (auto *group = qobject_cast<const QGroupBox *>(w)) {
        QStyleOptionGroupBox title;
        title.initFrom(group);
        title.text = group->title();
        title.textAlignment = group->alignment();
        title.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        title.lineWidth = 1;
        return group->rect().contains(
            style->subControlRect(QStyle::CC_GroupBox, &title, QStyle::SC_GroupBoxLabel, group));
    }
    if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QSlider *>(w) ||
        qobject_cast<const QComboBox *>(w))
        return true;
    return std::nullopt;
}

// The widget a control is laid out on: its parent, or the page itself for a
// control on a panel that only holds others (the settings panel).
QWidget *LayoutParent(const QWidget *w, const QWidget *page)
{
    QWidget *parent = w->parentWidget();
    // The walk climbs past parents for which CaptionFits gives no answer, such as plain panels,
    // and stops at the page. A button on a bare panel therefore gets the page as its layout
    // parent, while one in a group box gets the group box.
    while (parent != page && !CaptionFits(parent))
        parent = parent->parentWidget();
    return parent;
}

// Checks every page of the open window; saves a picture of each where
// PELMAR_PICTURES names a folder.
void ExpectNothingCutOffOrCovered(QTabWidget *pages, const QString &pictureName)
{
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        QWidget *page = pages->widget(index);
        SCOPED_TRACE(page->objectName().toStdString());
        const QString folder = qEnvironmentVariable("PELMAR_PICTURES");
        if (!folder.isEmpty())
            page->window()->grab().save(
                QStringLiteral("%1/%2-%3.png").arg(folder, pictureName, page->objectName()));
        // Controls are grouped by layout parent, and each one is compared only with those already
        // seen on that parent, so each pair is checked once.
        std::map<QWidget *, std::vector<QWidget *>> siblings;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            const std::optional<bool> fits = CaptionFits(w);
            if (!fits)
                continue;
            QWidget *parent = LayoutParent(w, page);
            // The control's rectangle is mapped into its layout parent's coordinates, so that
            // containment and overlap are measured in one frame.
            const QRect place(w->mapTo(parent, QPoint(0, 0)), w->size());
            EXPECT_TRUE(*fits) << Named(w) << " is cut off";
            EXPECT_TRUE(parent->rect().contains(place)) << Named(w) << " sticks out";
            for (const QWidget *other : siblings[parent])
                EXPECT_FALSE(
                    place.intersects(QRect(other->mapTo(parent, QPoint(0, 0)), other->size())))
                    << Named(w) << " covers " << Named(other);
            siblings[parent].push_back(w);
        }
    }
    // The first page is brought back, so the window is left on the page it opened with.
    pages->setCurrentIndex(0);
}

TEST_F(PagesTest, NoControlIsCutOffOrCovered)
{
    // The application font is restored after the loop, so later tests see the system font.
    const QFont systemFont = QApplication::font();
    const struct {
        const char *name;
        // A value of 0 keeps the system font's size unchanged.
        qreal points; // 0: the default font
    } fonts[] = {{"default font", 0}, {"11 pt", 11}};
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.name);
        QFont font = systemFont;
        if (f.points > 0)
            font.setPointSizeF(f.points);
        QApplication::setFont(font);
        Open();
        ExpectNothingCutOffOrCovered(Find<QTabWidget>("PageControl"),
                                     QString::fromLatin1(f.name).replace(' ', '-'));
        Close();
    }
    QApplication::setFont(systemFont);
}

} // namespace
