// SPDX-License-Identifier: Apache-2.0
// One panel of a status line. It keeps its text exactly as set; a text that
// begins with the highlight markup is drawn without the markup on yellow.
#pragma once

#include <QString>
#include <QWidget>

// Put in front of a panel text to draw that panel on yellow.
inline constexpr char16_t HighlightPrefix[] = u"<BODY bgcolor=\"clYellow\">";

// User-interface thread only.
class TStatusPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString panelText READ text WRITE setText)

public:
    TStatusPanel(int width, const QString &text, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

    // True when the text carries the highlight markup.
    bool highlighted() const;
    // The text as drawn: without the markup.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};
