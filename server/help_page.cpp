/*
 * Joins the help page into one string: a fixed head, a section on where the quotes come from, a
 * table of alert kinds and a fixed part on the client. The quote source decides the second
 * section, and for any source but the simulation the copies of the fixed texts are edited before
 * they are joined. Names from the catalogue go through the escaping, while the fixed texts are
 * HTML already and go in as they are. The order of appending matters, since the first fixed text
 * opens the body and the last one closes it.
 */
#include "help_page.h"

#include "alert_kinds.h"
#include "stock_table.h"

#include <string_view>

namespace tolvane::server {

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// "a<b" comes out with one entity in the middle. The bytes of a Chinese character in UTF-8 are all
// above 0x7F, so they match no case and pass through unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tolvane 演示帮助</title>
<style>
body { font-family: sans-serif; font-size: 14px; line-height: 1.6; margin: 1em auto;
       max-width: 44em; padding: 0 1em; color: #222; background: #fff; }
h1 { font-size: 1.4em; }
h2 { font-size: 1.15em; margin-top: 1.4em; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; vertical-align: top; }
dt { font-weight: bold; }
dd { margin: 0 0 0.6em 1.5em; }
code { background: #f2f2f2; padding: 0 3px; }
</style>
</head>
<body>
<h1>Tolvane 演示帮助</h1>
<p>本页面由演示预警服务器 <code>tolvane-server</code> 在本机（127.0.0.1）提供，无需联网即可打开。</p>
)";

constexpr const char* kClient = R"(<h2>交易时间</h2>
<p>模拟行情不分时段，演示服务器随时都会推送预警。
登录时服务器告诉客户端现在是否为 A 股交易时间（北京时间周一至周五 9:30–11:30、13:00–15:00，不含节假日）：
交易时间内状态栏显示“正在监控...”，其余时间显示“非交易时间!”。
以 <code>--trading on</code> 启动服务器时总是按交易时间对待，<code>--trading off</code> 则相反。</p>

<h2>客户端的按钮</h2>
<dl>
<dt>股票池</dt>
<dd>显示或隐藏停靠在主窗口旁边的股票池窗口。在预警列表的某一行上单击右键，选择“加入股票池”，即可把该股票加入股票池。</dd>
<dt>清空列表</dt>
<dd>确认后清空当天的预警列表。</dd>
<dt>静音</dt>
<dd>勾选后，新预警不再播放提示音。</dd>
<dt>预警设置</dt>
<dd>选择要接收的预警种类（至少一种）。设置保存在服务器上，下次登录仍然有效。</dd>
<dt>过滤设置</dt>
<dd>选择预警范围（沪A、深A(仅主板)、中小板、创业板），以及每只股票每天最多预警几次（个股预警超过 N 次不再预警）。设置同样保存在服务器上。</dd>
<dt>窗口置顶</dt>
<dd>勾选后主窗口总在其他窗口之上。</dd>
<dt>透明度</dt>
<dd>拖动滑块调整窗口的透明度。</dd>
<dt>连接</dt>
<dd>未连接时手动连接服务器。连接断开后，客户端每 5 秒自动重连一次。</dd>
<dt>更多↓</dt>
<dd>资金记录：以图表查看每日资金总值，可添加记录、修改标题，鼠标指向某点按 D 删除该记录；<br>
检查新版本：与服务器公布的最新版本比较；<br>
帮助：打开本页面。</dd>
</dl>
<p>双击预警列表中的一行，会把该股票交给正在运行的行情软件（通达信、大智慧或同花顺）显示。</p>
</body>
</html>
)";

}  // namespace

std::string BuildHelpPage(QuoteSourceKind source) {
    std::size_t kindCount = 0;
    // Summed over the headings, so two headings with 3 and 5 kinds put 8 into the sentence above
    // the table.
    for (const CatalogueHeading& heading : CatalogueHeadings()) kindCount += heading.kinds.size();

    std::string page = kHead;
    std::string client = kClient;
    if (source == QuoteSourceKind::kSim) {
        page += "\n<h2>演示服务器</h2>\n<p>这是一个演示用的预警服务器，运行的是模拟行情：" +
                std::to_string(ListedStocks().size()) +
                " 只真实的 A 股代码，分布在沪A、深A(主板)、中小板和创业板。"
                "价格从昨收价开始随机波动，不超过 ±10% 的涨跌停限制，"
                "不时出现的异动会触发预警。行情和预警都是模拟的，并非真实的市场数据。</p>\n";
    } else {
        // Not the demo: say where the quotes come from, and drop what only the
        // simulated market does.
        const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
            // The search goes on behind the inserted text, so a replacement that contains the
            // searched phrase can't loop forever, and an empty replacement simply deletes the
            // phrase.
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
            }
        };
        replace(page, "Tolvane 演示帮助", "Tolvane 帮助");  // the title and the heading
        // The phrases searched for here must match the fixed texts byte for byte, line breaks
        // included. After a rewording there the search finds nothing, and the demo wording stays
        // on the page without any error.
        replace(page,
                "由演示预警服务器 <code>tolvane-server</code> "
                "在本机（127.0.0.1）提供，无需联网即可打开。",
                "由预警服务器 <code>tolvane-server</code> 提供。");
        replace(client, "模拟行情不分时段，演示服务器随时都会推送预警。\n", "");
        page += source == QuoteSourceKind::kLive
                    ? "\n<h2>行情来源</"
                      "h2>\n<p>预警来自实时行情：服务器在交易时间内每隔几秒读取全部 A 股"
                      "（沪A、科创板、深A、中小板、创业板）的行情快照，按每只股票自己的涨跌停幅度"
                      "（主板 10%，ST 5%，创业板和科创板 20%）检测异动。停牌的股票不会预警；"
                      "行情源中断时服务器不会编造行情，恢复后继续。</p>\n"
                    : "\n<h2>行情来源</h2>\n<p>预警来自回放的行情录制：服务器按录制时的节奏重新播放"
                      "一段实时行情，预警与当时相同。</p>\n";
    }
    page += "\n<h2>预警种类</h2>\n<p>共 " + std::to_string(kindCount) + " 种预警，分为 " +
            std::to_string(CatalogueHeadings().size()) + " 类，在“预警设置”中选择：</p>\n<table>\n";
    for (const CatalogueHeading& heading : CatalogueHeadings()) {
        page += "<tr><th>" + EscapeHtml(heading.name) + "</th><td>";
        for (std::size_t i = 0; i < heading.kinds.size(); ++i) {
            if (i > 0) page += "、";
            page += EscapeHtml(heading.kinds[i].name);
        }
        page += "</td></tr>\n";
    }
    page += "</table>\n\n";
    page += client;
    return page;
}

}  // namespace tolvane::server
