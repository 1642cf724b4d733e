/*
 * Builds stock alerts from nothing but the alert number, so a benchmark gets the same messages on
 * every run. The number picks a stock and an alert kind from two fixed tables; multiplied by small
 * factors and wrapped, it also gives the time, the moves and the note. No state is kept between
 * calls.
 */
#include "stock_messages.h"

#include <algorithm>
#include <cstdio>

namespace tolvane::bench {

namespace {

struct Listed {
    const char* code;
    const char* name;
    int closeFen;  // previous close, in fen
};

const Listed kStocks[] = {
    {"600000", "浦发银行", 712},  {"600036", "招商银行", 3268}, {"600519", "贵州茅台", 168900},
    {"601318", "中国平安", 4215}, {"000001", "平安银行", 1028}, {"000002", "万科Ａ", 945},
    {"000858", "五粮液", 14230},  {"002415", "海康威视", 3120}, {"300750", "宁德时代", 18650},
    {"600276", "恒瑞医药", 4430}, {"601888", "中国中免", 7780}, {"002594", "比亚迪", 22140},
    {"600030", "中信证券", 2135}, {"000333", "美的集团", 5870}, {"300059", "东方财富", 1395},
    {"688981", "中芯国际", 4962},
};

// The order counts: StockMessage takes the first five as rising, and its % 8 is the length of this
// table.
const char* const kKinds[] = {"火箭发射", "快速反弹", "大笔买入", "封涨停板",
                              "打开涨停", "高台跳水", "加速下跌", "大笔卖出"};

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

Json::Value StockMessage(int i) {
    const Listed& s = kStocks[i % (sizeof kStocks / sizeof kStocks[0])];
    // A kind lasts for three numbers while the stock changes with each one: 0 to 2 give kind 0, 3
    // to 5 kind 1, and 24 starts over.
    const int kind = (i / 3) % 8;
    const bool rising = kind < 5;
    // Spread over the trading day and over plausible moves.
    const double change = ((i * 37) % 1990) / 100.0 - 9.95;
    const double open = ((i * 13) % 600) / 100.0 - 3.0;
    const int seconds = 9 * 3600 + 30 * 60 + (i * 7) % (4 * 3600);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    char note[64];
    if (kind % 2 == 0)
        std::snprintf(note, sizeof note, "涨速%.2f%%", (i % 500) / 100.0);
    else
        std::snprintf(note, sizeof note, "成交%d手", 100 + (i * 71) % 90000);

    Json::Value m(Json::objectValue);
    m["type"] = "stock";
    m["co"] = s.code;
    m["na"] = s.name;
    m["ti"] = time;
    m["tp"] = kKinds[kind];
    m["ra"] = Percent(change);
    m["in"] = note;
    // Cut to whole fen: number 0 has a change of -9.95, so 712 gives 641.156 and then 641.
    m["no"] = static_cast<int>(s.closeFen * (1 + change / 100));
    m["op"] = Percent(open);
    m["cl"] = Percent(change);
    m["hi"] = Percent(std::max(open, change) + 0.8);
    m["lo"] = Percent(std::min(open, change) - 0.6);
    m["av"] = Percent((open + change) / 2);
    m["ct"] = rising ? "1" : "2";
    return m;
}

}  // namespace tolvane::bench
