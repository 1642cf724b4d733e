/*
 * Turns the server's list of alert kinds into panel rows with ids and positions, and ticked kinds
 * into "<n>" text that can be searched again. The heading and item limits are applied twice, by
 * the same test: to the JSON before it is stored, and to the stored text when it is parsed, so a
 * stored list that is too long still gives a bounded panel.
 */
#include "core/settings/alert_catalogue.h"

#include "core/platform/text_codec.h"
#include "core/wire/json_text.h"

#include <QtGlobal>

#include <cstdlib>

namespace tolvane {

namespace {

// Decimal text as the C library reads it; anything else is 0.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

QString Caption(const Json::Value& entry) {
    QString caption = NativeToQString(MemberText(entry, "name"));
    const std::string describ = MemberText(entry, "describ");
    if (!describ.empty()) caption += QStringLiteral("--->") + NativeToQString(describ);
    // The cut comes after joining, so an overlong caption loses the end of its description first.
    return caption.left(kMaxCaptionLength);
}

}  // namespace

Json::Value CatalogueWithinBound(const Json::Value& catalogue, int* leftOut) {
    if (leftOut) *leftOut = 0;
    if (!catalogue.isArray()) return catalogue;
    Json::Value kept(Json::arrayValue);
    int headings = 0;
    int items = 0;
    for (const Json::Value& entry : catalogue) {
        const bool heading = MemberText(entry, "tp") != "item";
        // A reference to whichever counter applies, so the increment below reaches the right one
        // and a full set of headings does not stop later items.
        int& count = heading ? headings : items;
        if (count == (heading ? kMaxCatalogueHeadings : kMaxCatalogueItems)) {
            if (leftOut) ++*leftOut;
            continue;
        }
        ++count;
        kept.append(entry);
    }
    return kept;
}

std::optional<AlertCatalogue> ParseAlertCatalogue(const std::string& cfgText) {
    Json::Value root;
    if (!ParseJson(cfgText, root)) return std::nullopt;
    AlertCatalogue catalogue;
    if (!root.isArray()) return catalogue;
    int headings = 0;
    int items = 0;
    for (const Json::Value& entry : root) {
        // Whatever is not exactly "item" is a heading; the test must match the one in
        // CatalogueWithinBound, or the two would count differently.
        const bool heading = MemberText(entry, "tp") != "item";
        // Past the bound only the count is kept: no caption, no row.
        if (heading ? headings == kMaxCatalogueHeadings : items == kMaxCatalogueItems) {
            ++(heading ? catalogue.headingsPastBound : catalogue.itemsPastBound);
            continue;
        }
        if (!heading) ++items;  // whether or not its number can be shown
        CatalogueRow row;
        row.caption = Caption(entry);
        // The height so far is the next row's top: a heading and two items start at 0, 23 and 43,
        // and the contents end at 63. Items left out below add no height, so they leave no gap.
        row.top = catalogue.contentHeight;
        if (heading) {
            row.heading = true;
            row.id = kFirstHeadingId + headings++;
            row.height = kHeadingRowHeight;
        } else {
            // Text without leading digits reads as 0 and passes as kind 0. For idx 7 the id is
            // 10007, or 20007 with vip; both give 7 modulo 1000, which is why the range stops at
            // 999.
            const long idx = Number(MemberText(entry, "idx"));
            if (idx < 0 || idx > 999) {
                catalogue.leftOut.push_back(MemberText(entry, "idx"));
                continue;
            }
            const bool vip = Number(MemberText(entry, "vip")) != 0;
            row.id = static_cast<int>(idx) + (vip ? kVipItemIdBase : kItemIdBase);
            row.height = kItemRowHeight;
        }
        catalogue.contentHeight += row.height;
        catalogue.rows.push_back(row);
    }
    return catalogue;
}

bool SelectionNames(const std::string& selection, int kind) {
    return selection.find("<" + std::to_string(kind) + ">") != std::string::npos;
}

std::string SelectionText(const std::vector<int>& tickedKinds) {
    std::string text;
    for (int kind : tickedKinds) text += "<" + std::to_string(kind) + ">";
    return text;
}

void WarnOfLeftOutKinds(const AlertCatalogue& catalogue) {
    for (const std::string& idx : catalogue.leftOut)
        qWarning("alert kind \"%s\" left out: its number is outside 0..999", idx.c_str());
    if (catalogue.headingsPastBound > 0 || catalogue.itemsPastBound > 0)
        qWarning(
            "alert catalogue too long: %d headings and %d items past the first %d and %d "
            "left out",
            catalogue.headingsPastBound, catalogue.itemsPastBound, kMaxCatalogueHeadings,
            kMaxCatalogueItems);
}

}  // namespace tolvane
