#pragma once
// A group box whose title may run over two lines. The small group boxes of
// the windows are laid out for their English titles; a longer title that does
// not fit on one line is broken at the blank nearest its middle, painted line
// by line above the frame, and the controls inside move down by the added line.
#include <QGroupBox>

class TTitleGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TTitleGroupBox(QWidget* parent = nullptr);

    // Sets the title, on two lines (and in a smaller font, down to 6 points,
    // when a line still does not fit) when one line is too wide for the box.
    // The controls inside keep their places for a one-line title.
    void SetFittedTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_shift = 0; // how far the controls inside have been moved down
};
