/*
 * Turns an alert into the JSON message sent to clients. Prices other than the latest go out as
 * percentages from StockDay::PercentOf, and the numbers are sent as strings.
 */
#include "served_alert.h"

#include "alert_kinds.h"
#include "core/wire/protocol.h"

#include <cmath>
#include <cstdio>

namespace tolvane::server {

namespace {

std::string PercentText(double percent) {
    // Never "-0.00".
    if (std::abs(percent) < 0.005) percent = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

}  // namespace

Json::Value BuildStockMessage(const ServedAlert& alert) {
    const StockDay& d = alert.day;
    // May find nothing; the message is then still built, with an empty "tp" and "1" for "ct".
    const AlertKind* kind = FindAlertKind(alert.kind);
    Json::Value message(Json::objectValue);
    message["type"] = protocol::kTypeStock;
    message["co"] = alert.code;
    message["na"] = alert.name;
    message["ti"] = alert.timeText;
    message["tp"] = kind != nullptr ? kind->name : "";
    message["ra"] = PercentText(d.PercentOf(d.last));
    message["in"] = alert.note;
    // Shown divided by 100: the latest price in yuan.
    message["no"] = std::to_string(d.last);
    message["op"] = PercentText(d.PercentOf(d.open));
    // The same figure as "ra", since both are taken from the last price.
    message["cl"] = PercentText(d.PercentOf(d.last));
    message["hi"] = PercentText(d.PercentOf(d.high));
    message["lo"] = PercentText(d.PercentOf(d.low));
    message["av"] = PercentText(d.PercentOf(d.AveragePrice()));
    // Only a falling kind gives "2"; every other trend shares "1".
    message["ct"] = (kind != nullptr && kind->trend == Trend::kFalling) ? "2" : "1";
    return message;
}

}  // namespace tolvane::server
