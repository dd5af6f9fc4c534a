#include "core/service/secrets/KeychainStore.h"

#include "core/model/base/Localized.h"
#include "core/service/KeychainError.h"

#include <QTimer>

// Safe after Qt only because the build defines QT_NO_KEYWORDS: GIO's headers use the name "signals".
#include <libsecret/secret.h>

#include <functional>

namespace nivlet {

namespace {

const SecretSchema* schema()
{
    // Items are found by their two attributes alone, whatever schema name another tool stored them under.
    static const SecretSchema itemSchema = {
        "com.dorvain.Nivlet.Secret",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SecretSchemaAttributeType(0) },
        },
    };
    return &itemSchema;
}

using StartCall = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Awaits one asynchronous libsecret call; its callback arrives through the event loop's GLib dispatcher.
struct PendingCall {
    StartCall start;
    GCancellable* cancellable = nullptr;
    GAsyncResult* result = nullptr;
    std::coroutine_handle<> waiter;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiter = handle;
        start(cancellable, &PendingCall::finished, this);
    }
    GAsyncResult* await_resume() const noexcept { return result; }

    static void finished(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* call = static_cast<PendingCall*>(data);
        call->result = G_ASYNC_RESULT(g_object_ref(result));
        call->waiter.resume();
    }
};

struct UnrefResult {
    void operator()(GAsyncResult* result) const { g_object_unref(result); }
};

// What an ended call gave, for its finish function; `timedOut` when the time limit cancelled it.
struct FinishedCall {
    std::unique_ptr<GAsyncResult, UnrefResult> result;
    bool timedOut = false;
};

// One call with the time limit: the cancellable is cancelled when the limit passes.
class LimitedCall {
public:
    explicit LimitedCall(std::chrono::milliseconds limit)
        : m_cancellable(g_cancellable_new())
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_timedOut = true;
            g_cancellable_cancel(m_cancellable);
        });
        m_timer.start(limit);
    }
    ~LimitedCall() { g_object_unref(m_cancellable); }
    LimitedCall(const LimitedCall&) = delete;
    LimitedCall& operator=(const LimitedCall&) = delete;

    PendingCall run(StartCall start) { return PendingCall { std::move(start), m_cancellable }; }
    FinishedCall finished(GAsyncResult* result)
    {
        m_timer.stop();
        return { std::unique_ptr<GAsyncResult, UnrefResult>(result), m_timedOut };
    }

private:
    GCancellable* m_cancellable;
    QTimer m_timer;
    bool m_timedOut = false;
};

KeychainError keychainError(GError* error, bool timedOut)
{
    if (timedOut) {
        return KeychainError(G_IO_ERROR_TIMED_OUT, localized("キーリングが時間内に応答しませんでした"));
    }
    return KeychainError(error ? error->code : 0, error ? QString::fromUtf8(error->message) : QString());
}

// Opens the caller's turn when it goes out of scope, however the call ended.
struct TurnDone {
    AsyncLatch turn;
    ~TurnDone() { turn.open(); }
};

// Waits for the call started before, then runs one call under the time limit. The turn ends with the call;
// finishing its result needs none.
QCoro::Task<FinishedCall> inTurn(AsyncLatch previous, AsyncLatch done, std::chrono::milliseconds limit, StartCall start)
{
    const TurnDone turnDone { std::move(done) };
    co_await previous.wait();
    LimitedCall call(limit);
    co_return call.finished(co_await call.run(std::move(start)));
}

} // namespace

KeychainStore::KeychainStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service))
    , m_timeLimit(timeLimit)
{
    m_lastCall.open();
}

KeychainStore::Turn KeychainStore::takeTurn()
{
    AsyncLatch previous = std::exchange(m_lastCall, AsyncLatch());
    return { std::move(previous), m_lastCall };
}

// Each call copies what it needs before its first suspension: the store may be gone when it resumes.
QCoro::Task<std::optional<QByteArray>> KeychainStore::read(QString key)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray account = key.toUtf8();
    const Turn turn = takeTurn();
    const FinishedCall call = co_await inTurn(turn.previous, turn.done, m_timeLimit,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret_password_lookup(schema(), cancellable, callback, data, "service", service.constData(), "account",
                account.constData(), nullptr);
        });
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_finish(call.result.get(), &error);
    g_clear_error(&error);
    if (!value) {
        co_return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, static_cast<qsizetype>(length));
    secret_value_unref(value);
    co_return secret;
}

QCoro::Task<> KeychainStore::write(QString key, QByteArray bytes)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray account = key.toUtf8();
    const QByteArray label = QStringLiteral("Nivlet (%1)").arg(key).toUtf8();
    SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), "application/octet-stream");
    const Turn turn = takeTurn();
    const FinishedCall call = co_await inTurn(turn.previous, turn.done, m_timeLimit,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
            // Storing under the same attributes replaces the item's secret in place.
            secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, cancellable,
                callback, data, "service", service.constData(), "account", account.constData(), nullptr);
        });
    secret_value_unref(value);
    GError* error = nullptr;
    const bool stored = secret_password_store_finish(call.result.get(), &error);
    if (!stored) {
        const KeychainError failure = keychainError(error, call.timedOut);
        g_clear_error(&error);
        throw failure;
    }
}

QCoro::Task<> KeychainStore::delete_(QString key)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray account = key.toUtf8();
    const Turn turn = takeTurn();
    const FinishedCall call = co_await inTurn(turn.previous, turn.done, m_timeLimit,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret_password_clear(schema(), cancellable, callback, data, "service", service.constData(), "account",
                account.constData(), nullptr);
        });
    GError* error = nullptr;
    secret_password_clear_finish(call.result.get(), &error);
    g_clear_error(&error);
}

} // namespace nivlet
