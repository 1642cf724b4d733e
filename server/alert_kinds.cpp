/*
 * Holds one static table of alert kinds grouped under headings and derives everything else from
 * it: lookup by number, the list of numbers and the JSON catalogue. All three walk the table in
 * its written order, so moving a row changes the order the client is sent, and a new row needs no
 * other change here.
 */
#include "alert_kinds.h"

namespace tolvane::server {

const std::vector<CatalogueHeading>& CatalogueHeadings() {
    // Built on the first call and kept until the program ends, which is what lets callers hold
    // references and pointers into it.
    static const std::vector<CatalogueHeading> headings = {
        {"涨速异动",
         {
             {kRapidRise, "快速拉升", "1分钟内上涨2%以上", false, Trend::kRising},
             {kRapidFall, "快速跳水", "1分钟内下跌2%以上", false, Trend::kFalling},
             {kFiveMinuteSurge, "五分钟急涨", "5分钟内上涨4%以上", true, Trend::kRising},
             {kFiveMinutePlunge, "五分钟急跌", "5分钟内下跌4%以上", true, Trend::kFalling},
         }},
        {"大单与放量",
         {
             {kBigBuyOrder, "大单买入", "单个间隔主动买入达300万元", false, Trend::kRising},
             {kBigSellOrder, "大单卖出", "单个间隔主动卖出达300万元", false, Trend::kFalling},
             {kVolumeSurgeUp, "放量上涨", "1分钟量达当日分钟均量3倍且涨0.5%", true, Trend::kRising},
             {kVolumeSurgeDown, "放量下跌", "1分钟量达当日分钟均量3倍且跌0.5%", false,
              Trend::kFalling},
         }},
        {"涨停跌停",
         {
             {kLimitUpHit, "封涨停", "价格触及涨停价", true, Trend::kRising},
             {kLimitUpOpened, "涨停打开", "涨停后价格回落", false, Trend::kFalling},
             {kLimitDownHit, "封跌停", "价格触及跌停价", false, Trend::kFalling},
             {kLimitDownOpened, "跌停打开", "跌停后价格回升", false, Trend::kRising},
             {kNearLimitUp, "逼近涨停", "距涨停1.5个百分点以内", false, Trend::kRising},
             {kNearLimitDown, "逼近跌停", "距跌停1.5个百分点以内", false, Trend::kFalling},
         }},
        {"新高新低",
         {
             {kDayHigh, "创当日新高", "涨幅2%以上创出当日最高价", false, Trend::kRising},
             {kDayLow, "创当日新低", "跌幅2%以上创出当日最低价", false, Trend::kFalling},
             {kUpFivePercent, "涨幅超5%", "涨幅升破5%", false, Trend::kRising},
             {kDownFivePercent, "跌幅超5%", "跌幅跌破5%", false, Trend::kFalling},
         }},
        {"均价与昨收",
         {
             {kAboveAverage, "上穿均价", "价格由下向上穿过当日均价", false, Trend::kRising},
             {kBelowAverage, "下穿均价", "价格由上向下穿过当日均价", false, Trend::kFalling},
             {kTurnsUp, "翻红", "价格由跌转涨", false, Trend::kRising},
             {kTurnsDown, "翻绿", "价格由涨转跌", false, Trend::kFalling},
         }},
    };
    return headings;
}

const AlertKind* FindAlertKind(int idx) {
    for (const CatalogueHeading& heading : CatalogueHeadings()) {
        for (const AlertKind& kind : heading.kinds) {
            // Points into the static table, so the caller must not free it and may keep it.
            if (kind.idx == idx) return &kind;
        }
    }
    return nullptr;
}

std::vector<int> AllAlertKindIds() {
    std::vector<int> ids;
    for (const CatalogueHeading& heading : CatalogueHeadings()) {
        for (const AlertKind& kind : heading.kinds) ids.push_back(kind.idx);
    }
    return ids;
}

// Flattens the two levels into one array, where a heading's items run until the next title. The
// present table has 5 headings and 22 kinds, which gives 27 entries.
Json::Value BuildCatalogueJson() {
    Json::Value entries(Json::arrayValue);
    for (const CatalogueHeading& heading : CatalogueHeadings()) {
        Json::Value title(Json::objectValue);
        title["tp"] = "title";
        title["name"] = heading.name;
        // Titles have no description but still carry the member, as an empty string.
        title["describ"] = "";
        entries.append(title);
        for (const AlertKind& kind : heading.kinds) {
            Json::Value item(Json::objectValue);
            item["tp"] = "item";
            item["name"] = kind.name;
            item["describ"] = kind.describ;
            // Numbers and flags go out as text: kFiveMinuteSurge becomes "idx" "3" with "vip" "1".
            item["idx"] = std::to_string(kind.idx);
            item["vip"] = kind.vip ? "1" : "0";
            entries.append(item);
        }
    }
    return entries;
}

}  // namespace tolvane::server
