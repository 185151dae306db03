#include "window/ShapedWindow.h"

#include "SkinRuns.h"

#include <QMouseEvent>
#include <QWindow>

TdxfShapedForm::TdxfShapedForm(QWidget* form)
    : QLabel(form), FForm(form), FSavedBorderStyle(form->windowFlags())
{
    resize(105, 105);
}

void TdxfShapedForm::SetPicture(const QImage& picture)
{
    picture_ = picture;
    setPixmap(QPixmap::fromImage(picture));
    resize(picture.size());
}

void TdxfShapedForm::SetActive(bool value)
{
    FActive = value;
    if (FActive)
        BuildShape();
    else
        RemoveShape();
}

void TdxfShapedForm::SetFrameless(bool frameless, Qt::WindowFlags flags)
{
    if (frameless)
        flags |= Qt::FramelessWindowHint;
    if (flags == FForm->windowFlags())
        return;
    // A window whose flags change is hidden by Qt: show it again.
    const bool visible = FForm->isVisible();
    FForm->setWindowFlags(flags);
    if (visible)
        FForm->show();
}

void TdxfShapedForm::BuildShape()
{
    FSavedBorderStyle = FForm->windowFlags();
    if (picture_.isNull())
        return;
    SetFrameless(true, FForm->windowFlags());
    const std::vector<QRect> runs = SkinRuns(picture_, mapTo(FForm, QPoint(0, 0)));
    if (runs.empty())
        FForm->clearMask();
    else
        FForm->setMask(RegionOf(runs));
}

void TdxfShapedForm::RemoveShape()
{
    FForm->setMask(QRegion(0, 0, FForm->width(), FForm->height()));
    SetFrameless(false, FSavedBorderStyle);
}

void TdxfShapedForm::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (!FActive || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const bool onCaption = picture_.valid(at) && picture_.pixel(at) == FCaptionColor;
    if (!onCaption && !FAlwaysMove)
        return;
    if (QWindow* window = FForm->windowHandle())
        window->startSystemMove();
    emit DragStarted();
}
