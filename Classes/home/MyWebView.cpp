#include "home/MyWebView.h"

MyWebView::MyWebView(const QRect& frame, QWidget* parent) : platform::WebView(parent)
{
    setGeometry(frame);
}

void MyWebView::goweb(const QString& address)
{
    load(address);
}

void MyWebView::goBackOnePage()
{
    goBack();
}

void MyWebView::goReloadPage()
{
    reload();
}
