#pragma once

#include "lyrics/HttpGet.h"

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// A GET through Qt's network library: redirects followed only where they
// are no less safe, the body cut off past its size allowed.
class QtHttpGet : public QObject, public HttpGet
{
    Q_OBJECT
public:
    QtHttpGet();
    ~QtHttpGet() override;

    void get(const HttpRequest& request, std::function<void(const HttpAnswer&)> answered) override;
    void abort() override;

private:
    void onFinished(QNetworkReply* reply);

    QNetworkAccessManager* network_;
    QNetworkReply* inFlight_ = nullptr;
    qint64 largestBody_ = 0;
    std::function<void(const HttpAnswer&)> answered_;
};
