#pragma once

#include <QImage>
#include <QLabel>

// Shows a picture and makes it the window: while Active, the owning window
// has no frame and takes the picture's outline (every pixel of the colour of
// pixel (0, 0) is outside), and a left press on the picture drags the window
// (anywhere when AlwaysMove, else only on pixels of CaptionColor).
class TdxfShapedForm : public QLabel
{
    Q_OBJECT
public:
    explicit TdxfShapedForm(QWidget* form);

    void SetPicture(const QImage& picture); // the control takes the picture's size

    bool Active() const { return FActive; }
    // Builds the outline again (or removes it) on every call, changed or not.
    void SetActive(bool value);
    QRgb CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(QRgb value) { FCaptionColor = value; }
    bool AlwaysMove() const { return FAlwaysMove; }
    void SetAlwaysMove(bool value) { FAlwaysMove = value; }

signals:
    // A left press began moving the window.
    void DragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildShape();
    void RemoveShape();
    void SetFrameless(bool frameless, Qt::WindowFlags flags);

    bool FActive = false;
    QWidget* FForm;
    QRgb FCaptionColor = qRgb(0, 0, 0);
    Qt::WindowFlags FSavedBorderStyle;
    bool FAlwaysMove = true;
    QImage picture_;
};
