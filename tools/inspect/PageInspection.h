#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One page analysis of Parser and what it leaves behind, as JSON: the result, the session state
// and the friend menu record. lumiko-inspect prints it; the differential fuzz targets compare it.
namespace inspection {

// Every analysis of Parser: adding one is adding its row.
struct Operation {
    const char* name;
    QJsonValue (*run)(const QString& page);
};

// The operation of that name; null when there is none.
const Operation* operationNamed(const QString& name);

QJsonObject globals();
QJsonObject friendMenu();

} // namespace inspection
