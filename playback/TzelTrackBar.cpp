#include "TzelTrackBar.h"

#include <QProxyStyle>

namespace
{
// A left click beside the thumb puts the thumb under the mouse and starts a
// drag from there, instead of stepping a page towards it.
class JumpToClickStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

TzelTrackBar::TzelTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    auto* style = new JumpToClickStyle();
    style->setParent(this);
    setStyle(style);
}

void TzelTrackBar::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    emit onMouseDown();
}

void TzelTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    emit onMouseUp();
}
