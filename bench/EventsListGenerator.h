// Builds a realistic answer of the calendar API's events.list: the member names, member order, indentation and
// mix of Japanese and ASCII text of a real answer, in the same bytes for the same arguments.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace nivlet::bench {

namespace eventsList {

// A small fixed generator, so every run measures the same document.
class Random {
public:
    // Multiplying by an odd constant modulo 2^32 sends different seeds to different states. The +
    // 1 starts seed 0 at state 1; a state of 0 would stay 0 through every shift and xor below.
    explicit Random(uint32_t seed)
        : m_state(seed * 2654435761u + 1)
    {
    }
    // Each call replaces the state, so a value depends on how many draws came before it. Adding,
    // removing or moving a draw in the generator changes everything written after that point.
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Gives 0 to bound - 1. The remainder is taken unsigned, so it can't be negative; bound must
    // be positive, since 0 would divide by zero.
    int below(int bound) { return static_cast<int>(next() % static_cast<uint32_t>(bound)); }
    // below(100) gives 0 to 99, so chance(30) holds for 0 to 29. One draw is used whichever way it
    // falls.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into the array itself, not a copy, which lets callers compare addresses
    // to tell which entry was picked. An entry listed twice is twice as likely.
    template <typename T, int N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

private:
    uint32_t m_state;
};

// Writes JSON text the way the API does: one space of indentation per level, members in the API's own order.
class Text {
public:
    QByteArray bytes;

    // Pass a null key for the root and for array elements.
    void open(const char* key, char bracket)
    {
        // Comes before the depth grows, so the key is indented with its siblings in the enclosing
        // container.
        member(key);
        bytes += bracket;
        ++m_depth;
        m_first = true;
    }
    // The depth drops first, so the bracket lines up with the line that opened it. The caller must
    // pass the bracket matching its open(); nothing checks it.
    void close(char bracket)
    {
        --m_depth;
        newLine();
        bytes += bracket;
        m_first = false;
    }
    // Escapes quotes, backslashes and newlines; other bytes pass unchanged, so Japanese text stays
    // as plain UTF-8.
    void string(const char* key, const QByteArray& value)
    {
        member(key);
        bytes += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') {
                bytes += '\\';
                bytes += c;
            } else if (c == '\n') {
                bytes += "\\n";
            } else {
                bytes += c;
            }
        }
        bytes += '"';
    }
    // For numbers and booleans: the value is written unquoted and unescaped, so it must already be
    // valid JSON.
    void raw(const char* key, const QByteArray& value)
    {
        member(key);
        bytes += value;
    }

private:
    void member(const char* key)
    {
        // At depth 0 there is neither comma nor line break, so the document begins directly with
        // its opening bracket.
        if (m_depth > 0) {
            if (!m_first) {
                bytes += ',';
            }
            newLine();
        }
        m_first = false;
        if (key) {
            bytes += '"';
            bytes += key;
            bytes += "\": ";
        }
    }
    void newLine()
    {
        bytes += '\n';
        bytes += QByteArray(m_depth, ' ');
    }

    int m_depth = 0;
    // One flag serves all levels: open() sets it for the new container, and close() clears it
    // because the container just closed is itself a member of its parent, so the next sibling
    // needs a comma.
    bool m_first = true;
};

inline QByteArray identifier(Random& random, int length)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuv0123456789";
    QByteArray id(length, 'a');
    for (auto& c : id) {
        // The alphabet has 22 letters and 10 digits, so below(32) reaches each of them but not the
        // terminating null.
        c = alphabet[random.below(32)];
    }
    return id;
}

inline QByteArray twoDigits(int n)
{
    // Pads 5 to "05"; a number already two digits wide is left as it is.
    return QByteArray::number(n).rightJustified(2, '0');
}

struct Person {
    const char* email;
    const char* displayName;
};

} // namespace eventsList

// The answer for one calendar holding `count` events; about a kilobyte per event.
inline QByteArray eventsListAnswer(int count = 2500, uint32_t seed = 1)
{
    using namespace eventsList;
    // The first entry is the calendar's owner: its address becomes the calendar's summary, and it
    // alone is marked "self". The attendee code below relies on there being exactly eight entries.
    static const Person people[] = {
        { "tanaka.hiroshi@example.co.jp", "田中 宏" },
        { "suzuki.yuki@example.co.jp", "鈴木 由紀" },
        { "sato.kenji@example.co.jp", "佐藤 健二" },
        { "takahashi.mai@example.co.jp", "高橋 舞" },
        { "alice.martin@example.com", "Alice Martin" },
        { "bob.nguyen@example.com", "Bob Nguyen" },
        { "watanabe.aoi@example.co.jp", "渡辺 葵" },
        { "ito.sho@example.co.jp", "伊藤 翔" },
    };
    static const Person rooms[] = {
        { "c_1888a2b3c4d5e6f7@resource.calendar.google.com", "本社-8F-会議室A (10)" },
        { "c_1889f7e6d5c4b3a2@resource.calendar.google.com", "本社-3F-Focus Room (4)" },
    };
    static const char* const summaries[] = {
        "週次定例",
        "1on1",
        "Design review: 予定表ビュー",
        "採用面接（二次）",
        "Sprint planning",
        "顧客打ち合わせ @ 渋谷",
        "ランチ",
        "All hands / 全社会議",
        "移動",
        "Focus time",
    };
    static const char* const descriptions[] = {
        "議題:\n- 先週の振り返り\n- 今週の予定\n- その他",
        "Agenda: review the week view layout and the free-time band.\nNotes: https://docs.example.com/d/1a2b3c",
        "資料は共有ドライブの「2026年度」フォルダにあります。ご確認ください。",
        "Please join from a quiet room. 参加できない場合はご連絡ください。",
    };
    static const char* const locations[] = {
        "本社-8F-会議室A (10)",
        "Tokyo Office, 3F",
        "渋谷区神南1-2-3",
        "https://meet.google.com/abc-defg-hij",
    };
    static const char* const answers[] = { "accepted", "accepted", "declined", "tentative", "needsAction" };
    static const char* const zones[] = { "Asia/Tokyo", "Asia/Tokyo", "Asia/Tokyo", "America/Los_Angeles" };

    Random random(seed);
    Text out;
    out.open(nullptr, '{');
    out.string("kind", "calendar#events");
    out.string("etag", "\"p32fdbn3kqrvoo0o\"");
    out.string("summary", people[0].email);
    out.string("description", "");
    out.string("updated", "2026-12-15T23:59:58.123Z");
    out.string("timeZone", "Asia/Tokyo");
    out.string("accessRole", "owner");
    out.open("defaultReminders", '[');
    out.open(nullptr, '{');
    out.string("method", "popup");
    out.raw("minutes", "10");
    out.close('}');
    out.close(']');
    out.string("nextSyncToken", "CPDAlvWDx70CEPDAlvWDx70CGAUggICA" + identifier(random, 16));
    out.open("items", '[');
    // With a count of 0 the items array is still written, just without elements.
    for (int i = 0; i < count; ++i) {
        const QByteArray id = identifier(random, 26);
        const bool recurring = random.chance(30);
        const bool allDay = random.chance(10);
        // Stops at 28 so that day + 1, the end of an all-day event, is still a December date.
        const int day = 1 + random.below(28);
        const int hour = 8 + random.below(10);
        const QByteArray date = "2026-12-" + twoDigits(day);
        // An instance's id is the series id plus a compact start: day 5 at hour 10 gives
        // "_20261205T010000Z", as (10 + 15) % 24 is 1.
        const QByteArray eventId = recurring ? id + "_" + date.sliced(0, 4) + date.sliced(5, 2) + date.sliced(8, 2)
                + "T" + twoDigits((hour + 15) % 24) + "0000Z"
                                             : id;
        const Person& organizer = random.pick(people);

        out.open(nullptr, '{');
        out.string("kind", "calendar#event");
        // The ll suffixes make the sum 64-bit. The largest draw adds about 4.3e12 to 1e15, so the
        // number keeps 16 digits and the etag its length.
        out.string("etag", "\"33" + QByteArray::number(1000000000000000ll + random.next() * 1000ll) + "\"");
        out.string("id", eventId);
        out.string("status", random.chance(95) ? "confirmed" : "tentative");
        out.string("htmlLink", "https://www.google.com/calendar/event?eid=" + identifier(random, 44));
        // Month 1 to 9, day 10 to 19 and hour 0 to 9 each need one drawn digit, so the fixed text
        // around them keeps the timestamp well formed without padding.
        out.string("created",
            "2026-0" + QByteArray::number(1 + random.below(9)) + "-1" + QByteArray::number(random.below(10)) + "T0"
                + QByteArray::number(random.below(10)) + ":12:34.000Z");
        // At the latest December 15, 09:45, which stays before the calendar's own "updated" time
        // above.
        out.string("updated",
            "2026-12-1" + QByteArray::number(random.below(6)) + "T0" + QByteArray::number(random.below(10)) + ":45:12."
                + QByteArray::number(100 + random.below(900)) + "Z");
        out.string("summary", random.pick(summaries));
        if (random.chance(25)) {
            out.string("description", random.pick(descriptions));
        }
        if (random.chance(35)) {
            out.string("location", random.pick(locations));
        }
        if (random.chance(5)) {
            out.string("colorId", QByteArray::number(1 + random.below(11)));
        }
        out.open("creator", '{');
        out.string("email", organizer.email);
        // Compares addresses, which works because organizer refers into people.
        if (&organizer == &people[0]) {
            out.raw("self", "true");
        }
        out.close('}');
        out.open("organizer", '{');
        out.string("email", organizer.email);
        out.string("displayName", organizer.displayName);
        out.close('}');
        // Drawn once per event so that start, end and original start name the same zone; all-day
        // events use up the draw too.
        const char* zone = random.pick(zones);
        const auto time = [&](const char* key, int h) {
            out.open(key, '{');
            if (allDay) {
                // Only the key "end" begins with 'e'. An all-day end date is exclusive, so a
                // one-day event on the 5th ends on the 6th.
                out.string("date", key[0] == 'e' ? "2026-12-" + twoDigits(day + 1) : date);
            } else {
                out.string("dateTime", date + "T" + twoDigits(h) + ":00:00+09:00");
                out.string("timeZone", zone);
            }
            out.close('}');
        };
        time("start", hour);
        time("end", hour + 1);
        if (recurring) {
            // The id without the instance suffix, which the iCalUID below also uses.
            out.string("recurringEventId", id);
            time("originalStartTime", hour);
        }
        if (random.chance(10)) {
            out.string("transparency", "transparent");
        }
        out.string("iCalUID", id + "@google.com");
        out.raw("sequence", QByteArray::number(random.below(4)));
        if (random.chance(40)) {
            out.open("attendees", '[');
            const int guests = 2 + random.below(3);
            // Guests are consecutive entries, wrapping around: first 7 with 3 guests takes entries
            // 7, 0 and 1. At most four are taken from eight, so nobody appears twice.
            const int first = random.below(8);
            for (int g = 0; g < guests; ++g) {
                const Person& guest = people[(first + g) % 8];
                out.open(nullptr, '{');
                out.string("email", guest.email);
                if (random.chance(60)) {
                    out.string("displayName", guest.displayName);
                }
                // The organizer was drawn separately and may not be among the guests, in which
                // case no attendee carries this mark.
                if (&guest == &organizer) {
                    out.raw("organizer", "true");
                }
                if (&guest == &people[0]) {
                    out.raw("self", "true");
                }
                if (random.chance(10)) {
                    out.raw("optional", "true");
                }
                out.string("responseStatus", random.pick(answers));
                out.close('}');
            }
            if (random.chance(30)) {
                const Person& room = random.pick(rooms);
                out.open(nullptr, '{');
                out.string("email", room.email);
                out.string("displayName", room.displayName);
                out.raw("resource", "true");
                out.string("responseStatus", "accepted");
                out.close('}');
            }
            out.close(']');
        }
        if (random.chance(20)) {
            // Built once because the link, the entry point's uri and label, and the conference id
            // must all agree.
            const QByteArray meeting
                = identifier(random, 3) + "-" + identifier(random, 4) + "-" + identifier(random, 3);
            out.string("hangoutLink", "https://meet.google.com/" + meeting);
            out.open("conferenceData", '{');
            out.open("entryPoints", '[');
            out.open(nullptr, '{');
            out.string("entryPointType", "video");
            out.string("uri", "https://meet.google.com/" + meeting);
            out.string("label", "meet.google.com/" + meeting);
            out.close('}');
            out.close(']');
            out.open("conferenceSolution", '{');
            out.open("key", '{');
            out.string("type", "hangoutsMeet");
            out.close('}');
            out.string("name", "Google Meet");
            out.string("iconUri",
                "https://fonts.gstatic.com/s/i/productlogos/meet_2020q4/v6/web-512dp/"
                "logo_meet_2020q4_color_2x_web_512dp.png");
            out.close('}');
            out.string("conferenceId", meeting);
            out.close('}');
        }
        out.open("reminders", '{');
        out.raw("useDefault", random.chance(80) ? "true" : "false");
        out.close('}');
        out.string("eventType", random.chance(95) ? "default" : "focusTime");
        out.close('}');
    }
    out.close(']');
    out.close('}');
    out.bytes += '\n';
    // QByteArray is implicitly shared, so returning the member does not duplicate the megabytes of
    // text.
    return out.bytes;
}

} // namespace nivlet::bench
