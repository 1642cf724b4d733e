// Dispatch of received payloads to the handler named by their "type", and
// the batches the worker parses them into.
#include "core/connection/dispatch.h"
#include "core/connection/message_batch.h"

#include "core/platform/text_codec.h"
#include "core/wire/json_text.h"
#include "frame_bytes.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The table the tests dispatch through: records which handler ran with what.
struct Recorder {
    std::vector<std::string> calls;  // "type|message text"
    HandlerTable table;
    Recorder() {
        for (const char* type : {"login", "alarms", "bye", "stock", "setNotify", "setFilter"}) {
            table[type] = [this, type](const Json::Value& message) {
                calls.push_back(std::string(type) + "|" + WriteCompactJson(message));
            };
        }
    }
    // Dispatches text as it arrives from the server: masked, in a buffer.
    bool Dispatch(const std::string& text) {
        std::string buffer = Masked(text);
        return DispatchPayload(table, reinterpret_cast<std::uint8_t*>(buffer.data()),
                               buffer.size());
    }
};

TEST(DispatchTest, OnlyObjectsWithAKnownTypeReachAHandler) {
    struct Case {
        const char* name;
        std::string text;
        const char* handler;  // nullptr: dropped
    };
    const Case cases[] = {
        {"known type", "{\"type\":\"stock\",\"code\":\"600000\"}", "stock"},
        {"with the line feed", "{\"type\":\"bye\"}\n", "bye"},
        {"type compared exactly", "{\"type\":\"Stock\"}", nullptr},
        {"type with a space", "{\"type\":\"stock \"}", nullptr},
        {"unknown type", "{\"type\":\"news\"}", nullptr},
        {"no type", "{\"code\":\"600000\"}", nullptr},
        {"type is an object", "{\"type\":{\"stock\":1}}", nullptr},
        {"not JSON", "stock", nullptr},
        {"cut short", "{\"type\":\"stock\"", nullptr},
        {"empty payload", "", nullptr},
        {"array", "[{\"type\":\"stock\"}]", nullptr},
        {"string", "\"stock\"", nullptr},
        {"number", "42", nullptr},
        {"null", "null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        EXPECT_EQ(r.Dispatch(c.text), c.handler != nullptr);
        if (c.handler) {
            ASSERT_EQ(r.calls.size(), 1u);
            Json::Value expected;
            ASSERT_TRUE(ParseJson(c.text, expected));
            EXPECT_EQ(r.calls[0], std::string(c.handler) + "|" + WriteCompactJson(expected));
        } else {
            EXPECT_TRUE(r.calls.empty());
        }
    }
}

TEST(DispatchTest, PayloadIsUnmaskedInPlace) {
    Recorder r;
    const std::string text = "{\"type\":\"alarms\"}";
    std::string buffer = Masked(text);
    ASSERT_TRUE(
        DispatchPayload(r.table, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()));
    EXPECT_EQ(buffer, text);
}

TEST(DispatchTest, LongMessageIsHandled) {
    for (std::size_t padding : {4000u, 4096u, 60000u}) {
        SCOPED_TRACE(padding);
        Recorder r;
        Json::Value message(Json::objectValue);
        message["type"] = "alarms";
        message["list"] = std::string(padding, 'a');
        const std::string text = WriteCompactJson(message);
        ASSERT_TRUE(r.Dispatch(text));
        EXPECT_EQ(r.calls, std::vector<std::string>{"alarms|" + text});
    }
}

TEST(DispatchTest, TextArrivesUnchangedWhateverTheLocale) {
    const std::string chinese = "\xE8\xBF\x9E\xE6\x8E\xA5\xE5\xB7\xB2\xE6\x96\xAD\xE5\xBC\x80";
    std::string longChinese;
    while (longChinese.size() < 6000) longChinese += chinese;
    for (const char* locale : {"C.UTF-8", "C"}) {
        ScopedLocale scope(locale);
        ASSERT_TRUE(scope.ok());
        for (const std::string& value : {chinese, longChinese}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(value.size()));
            std::string seen;
            HandlerTable table;
            table["bye"] = [&](const Json::Value& m) { seen = MemberText(m, "text"); };
            std::string buffer = Masked("{\"type\":\"bye\",\"text\":\"" + value + "\"}");
            ASSERT_TRUE(DispatchPayload(table, reinterpret_cast<std::uint8_t*>(buffer.data()),
                                        buffer.size()));
            EXPECT_EQ(seen, value);
        }
    }
}

// {"type":"stock","x":[[...]]} with the arrays nested `depth` levels deep.
std::string NestedStock(int depth) {
    return "{\"type\":\"stock\",\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(DispatchTest, DeepNestingIsDroppedAndLaterMessagesStillArrive) {
    // JsonCpp refuses more than 1,000 levels by throwing; that must never
    // escape dispatch (it would end the program and lose the day's alerts).
    struct Case {
        int depth;
        bool handled;
    } cases[] = {{999, true}, {1000, false}, {1001, false}, {10000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Recorder r;
        bool handled = false;
        EXPECT_NO_THROW(handled = r.Dispatch(NestedStock(c.depth)));
        EXPECT_EQ(handled, c.handled);
        EXPECT_TRUE(r.Dispatch("{\"type\":\"bye\"}"));
        EXPECT_EQ(r.calls.back(), "bye|{\"type\":\"bye\"}\n");
    }
}

TEST(DispatchTest, AHandlerThatThrowsLosesOnlyItsMessage) {
    HandlerTable table;
    int byes = 0;
    // asInt() on an object throws: a handler reading a member of a kind it did
    // not expect.
    table["stock"] = [](const Json::Value& m) { (void)m["co"].asInt(); };
    table["bye"] = [&](const Json::Value&) { ++byes; };
    for (std::string text : {std::string("{\"type\":\"stock\",\"co\":{\"a\":1}}"),
                             std::string("{\"type\":\"bye\"}")}) {
        std::string buffer = Masked(text);
        EXPECT_NO_THROW(
            DispatchPayload(table, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()));
    }
    EXPECT_EQ(byes, 1);
}

// A batch reuses its slots: what is shown after Clear() must be only what
// came since, and a payload that does not parse must not leave a slot behind.
TEST(MessageBatchTest, HoldsWhatParsedSinceTheLastClearAndCountsEveryByte) {
    const auto add = [](MessageBatch& batch, const std::string& text) {
        std::string buffer = Masked(text);
        batch.Add(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
    };
    const auto types = [](const MessageBatch& batch) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < batch.size(); ++i) seen.push_back(batch[i]["type"].asString());
        return seen;
    };
    MessageBatch batch;
    const std::vector<std::string> first = {"{\"type\":\"a\"}", "not JSON", "[{\"type\":\"x\"}]",
                                            "{\"type\":\"b\"}"};
    std::size_t bytes = 0;
    for (const std::string& text : first) {
        add(batch, text);
        bytes += text.size();
    }
    EXPECT_EQ(types(batch), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(batch.bytes(), bytes);

    batch.Clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.bytes(), 0u);
    add(batch, "{\"type\":\"c\"");  // cut short
    add(batch, "{\"type\":\"d\"}");
    EXPECT_EQ(types(batch), std::vector<std::string>{"d"});

    // After a batch of large messages the slots go; the next batch fills anew.
    batch.Clear();
    add(batch, "{\"type\":\"e\",\"pad\":\"" + std::string(2 * 1024 * 1024, 'p') + "\"}");
    batch.Clear();
    add(batch, "{\"type\":\"f\"}");
    EXPECT_EQ(types(batch), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace tolvane::test
