#pragma once
// The server's catalogue of alert kinds as the custom alert panel shows it:
// heading rows and item rows in the catalogue's order, each with its control
// id, place and caption; and the user's choice as "<n>" tokens.
#include <json/value.h>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvane {

inline constexpr int kHeadingRowHeight = 23;
inline constexpr int kItemRowHeight = 20;
inline constexpr int kFirstHeadingId = 30000;
inline constexpr int kItemIdBase = 10000;
inline constexpr int kVipItemIdBase = 20000;
inline constexpr int kMaxCaptionLength = 1023;
// The most headings and items the panel holds (a real catalogue has far
// fewer). Entries past either bound are left out, so a catalogue of any
// length builds in bounded time and memory.
inline constexpr int kMaxCatalogueHeadings = 50;
inline constexpr int kMaxCatalogueItems = 150;

struct CatalogueRow {
    bool heading = false;
    QString caption;  // "name", or "name--->describ"
    int id = 0;       // control id: headings from 30000, items idx + 10000 (vip + 20000)
    int top = 0;      // pixels from the top of the contents
    int height = 0;
};

struct AlertCatalogue {
    std::vector<CatalogueRow> rows;
    int contentHeight = 0;
    // Items whose number is outside 0..999: a "<n>" token cannot tell them
    // apart from another kind, so they are left out.
    std::vector<std::string> leftOut;
    // Entries past kMaxCatalogueHeadings headings or kMaxCatalogueItems items
    // (items counted whatever their number), in the catalogue's order.
    int headingsPastBound = 0;
    int itemsPastBound = 0;
};

// The catalogue from the text of "cfg" (system code page), or nothing when
// the text does not parse. A document that is not an array has no rows; an
// array longer than the bounds gives its first 50 headings and 150 items.
std::optional<AlertCatalogue> ParseAlertCatalogue(const std::string& cfgText);

// One warning on standard error for each kind and each bound the catalogue
// left out; nothing when it left out nothing.
void WarnOfLeftOutKinds(const AlertCatalogue& catalogue);

// The entries of the server's catalogue that the panel can show, in order:
// the first kMaxCatalogueHeadings headings and kMaxCatalogueItems items.
// `leftOut` counts the others. What is not an array is kept as it is.
Json::Value CatalogueWithinBound(const Json::Value& catalogue, int* leftOut = nullptr);

// The kind a check box stands for: its id modulo 1000.
inline int KindOfItem(int id) { return id % 1000; }

// Whether the selection names the kind: its "<n>" token, whole ("<1><11>"
// names 1 and 11, not 111).
bool SelectionNames(const std::string& selection, int kind);

// The tokens of the ticked kinds, in the order given.
std::string SelectionText(const std::vector<int>& tickedKinds);

}  // namespace tolvane
