/*
 * Turns the command line into one LaunchOptions value. recordArguments() stores the raw list;
 * current() parses it on first use and returns the same object from then on. Both go through one
 * std::once_flag, so the list is written once, by whichever comes first. parse() walks the list
 * from left to right and stores what it understands, so a repeated option overrides the earlier
 * one. The number helpers return nothing for malformed text, and the field then keeps its value.
 */
#include "app/shell/LaunchOptions.h"

#include "core/model/time/ISO8601.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <mutex>

namespace nivlet {

namespace {

// An optional sign, then ASCII digits, within the range of int; anything else (hexadecimal, a fraction, a number
// too large) is not a decimal integer.
std::optional<int> decimalInteger(const QString& text)
{
    // Anchored at the true end: "$" would also match before a final line feed.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // The form allows any number of digits, so "99999999999" gets this far: it fits a qlonglong
    // but not an int.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// A finite decimal number ("1600", "1600.5", "-3", "1e3"); "nan", "inf" and hexadecimal are not numbers here.
std::optional<double> decimalNumber(const QString& text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "1e999" has the right form but no finite value.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// "1600x900" sets 1600 by 900. Pieces that are not numbers are dropped before the count, so
// "1600x" or "wide" leaves the size as it was.
void applySize(LaunchOptions& options, const QString& value)
{
    QList<double> numbers;
    for (const QString& piece : value.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
        if (const auto number = decimalNumber(piece)) {
            numbers.append(*number);
        }
    }
    if (numbers.size() == 2) {
        options.snapshotSize = QSizeF(numbers[0], numbers[1]);
    }
}

// Takes "day,hours:minutes" or the time alone: "3,14:30" sets day 3 and 14 × 60 + 30 = 870
// minutes, "14:30" only the minutes. Day and time are stored independently, so a malformed one
// does not undo the other.
void applyEditorTime(LaunchOptions& options, const QString& value)
{
    const QStringList pieces = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() == 2) {
        if (const auto day = decimalInteger(pieces.first())) {
            options.editorDay = *day;
        }
    }
    if (pieces.isEmpty()) {
        return;
    }
    QList<int> numbers;
    for (const QString& piece : pieces.last().split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (const auto number = decimalInteger(piece)) {
            numbers.append(*number);
        }
    }
    int minutes = 0;
    // An overflowing hours × 60 + minutes keeps the minutes as they were.
    if (numbers.size() == 2 && !__builtin_mul_overflow(numbers[0], 60, &minutes)
        && !__builtin_add_overflow(minutes, numbers[1], &minutes)) {
        options.editorMinutes = minutes;
    }
}

QStringList& recordedArguments()
{
    static QStringList arguments;
    return arguments;
}

std::once_flag& recordedOnce()
{
    static std::once_flag once;
    return once;
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    const auto count = arguments.size();
    // Index 0, the program path, is skipped. Every branch has to move the index on, or the loop
    // would not end.
    for (qsizetype index = 1; index < count;) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < count;
        const QString value = hasValue ? arguments[index + 1] : QString();
        const auto flag = [&](auto set) {
            set();
            index += 1;
        };
        // A value option: with its value it moves on by two; as the last argument it applies `last` and ends.
        const auto valued = [&](auto withValue, auto last) {
            // The next argument is taken as the value whatever it looks like: "--group --demo"
            // sets the group to "--demo" and leaves demo off.
            if (hasValue) {
                withValue();
                index += 2;
            } else {
                last();
                index = count;
            }
        };
        if (argument == u"--demo") {
            flag([&] { options.demo = true; });
        } else if (argument == u"--availability") {
            flag([&] { options.availability = true; });
        } else if (argument == u"--dark") {
            flag([&] { options.appearance = QStringLiteral("dark"); });
        } else if (argument == u"--light") {
            flag([&] { options.appearance = QStringLiteral("light"); });
        } else if (argument == u"--editor") {
            flag([&] { options.editor = true; });
        } else if (argument == u"--settings") {
            flag([&] { options.settings = true; });
        } else if (argument == u"--now") {
            valued([&] { options.now = ISO8601::parse(value); }, [&] { options.now.reset(); });
        } else if (argument == u"--snapshot") {
            valued([&] { options.snapshot = value; }, [&] { options.snapshot.reset(); });
        } else if (argument == u"--size") {
            valued([&] { applySize(options, value); }, [] {});
        } else if (argument == u"--group") {
            valued([&] { options.group = value; }, [&] { options.group.reset(); });
        } else if (argument == u"--editor-at") {
            // Set before the value is looked at, so the editor is asked for even when the time is
            // missing or malformed; day and minutes then stay as they are.
            options.editor = true;
            valued([&] { applyEditorTime(options, value); }, [] {});
        } else if (argument == u"--settings-tab") {
            options.settings = true;
            valued([&] { options.settingsTab = value; }, [&] { options.settingsTab = QStringLiteral("general"); });
        } else if (argument == u"--script") {
            valued([&] { options.script = value; }, [&] { options.script.reset(); });
        } else if (argument == u"--only") {
            // A value of "," gives an empty list, which differs from no value: the optional is
            // set.
            valued([&] { options.only = value.split(QLatin1Char(','), Qt::SkipEmptyParts); },
                [&] { options.only.reset(); });
        } else {
            // Only the unknown argument itself is passed over; what follows it is examined as an
            // argument of its own.
            index += 1;
        }
    }
    return options;
}

void LaunchOptions::recordArguments(int argc, const char* const* argv)
{
    std::call_once(recordedOnce(), [&] {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments.append(QString::fromLocal8Bit(argv[i]));
        }
        recordedArguments() = arguments;
    });
}

const LaunchOptions& LaunchOptions::current()
{
    // QCoreApplication::arguments() has its list only while an application object exists, so
    // without recorded arguments the first call has to come after that object is made.
    static const LaunchOptions options = [] {
        // Without recorded arguments the application's are read; recording now keeps later records from counting.
        std::call_once(recordedOnce(), [] { recordedArguments() = QCoreApplication::arguments(); });
        return parse(recordedArguments());
    }();
    return options;
}

} // namespace nivlet
