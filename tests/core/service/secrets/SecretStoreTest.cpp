/*
 * Checks that the secret stores read, write and delete alike, that calls on one key keep their
 * order, and that a failing keyring gives the writer a readable error. One shared routine takes
 * both stores through the same steps, and a direct libsecret search shows what the keyring holds.
 * The cases with an absent or silent Secret Service need a bus of their own, so
 * WithoutSecretService starts this executable again on a private bus, one test per child. An
 * environment variable marks the child, and the KeychainStore tests skip themselves when they run
 * on the wrong side.
 */
#include "core/service/KeychainError.h"
#include "core/service/secrets/KeychainStore.h"
#include "core/service/secrets/MemorySecretStore.h"
#include "tests/support/Await.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

using namespace nivlet;
using namespace std::chrono_literals;
using nivlet::test::await;

namespace {

const QString testService = QStringLiteral("com.dorvain.Nivlet.Test");
const char* const privateBusVariable = "NIVLET_TEST_PRIVATE_BUS";

// Keys unique to one test run, so parallel runs against the one keyring never meet.
QString uniqueKey(const char* name)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(name), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The same behaviour is asked of every store.
void checkStoreBehaviour(SecretStore& store)
{
    const QString key = uniqueKey("round-trip");
    EXPECT_EQ(await(store.read(key)), std::nullopt);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 3 raw bytes and 7 of JSON make 10.
    const QByteArray binary("\x00\x01\xff{\"a\":1}", 10);
    await(store.write(key, binary));
    EXPECT_EQ(await(store.read(key)), binary);
    await(store.write(key, "second"));
    EXPECT_EQ(await(store.read(key)), QByteArray("second"));
    // A key never written stays absent even while another key holds a value.
    EXPECT_EQ(await(store.read(uniqueKey("other"))), std::nullopt);
    await(store.delete_(key));
    EXPECT_EQ(await(store.read(key)), std::nullopt);
    await(store.delete_(key)); // nothing left to delete: silent
}

struct KeyringItem {
    QString label;
    QByteArray secret;
};

// What the keyring itself holds under the store's two attributes, read past the store.
QList<KeyringItem> keyringItems(const QString& service, const QString& account)
{
    // DONT_MATCH_NAME makes the search go by the attributes alone, so items stored under another
    // schema name are found too. The entry with the null name ends the attribute list.
    static const SecretSchema anySchema = { "com.dorvain.Nivlet.Test.Probe", SECRET_SCHEMA_DONT_MATCH_NAME,
        { { "service", SECRET_SCHEMA_ATTRIBUTE_STRING }, { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SecretSchemaAttributeType(0) } } };
    GError* error = nullptr;
    // SEARCH_ALL returns every match instead of the first, so a duplicate item would show in the
    // count. The toUtf8() temporaries live until this synchronous call returns.
    GList* found = secret_password_search_sync(&anySchema,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS | SECRET_SEARCH_UNLOCK), nullptr,
        &error, "service", service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr);
    g_clear_error(&error);
    QList<KeyringItem> items;
    for (GList* node = found; node; node = node->next) {
        auto* item = static_cast<SecretRetrievable*>(node->data);
        gchar* label = secret_retrievable_get_label(item);
        SecretValue* value = secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr);
        gsize length = 0;
        // The bytes belong to `value`, so they are copied into the item before the unref below.
        // Without a value, the secret becomes an empty array.
        const gchar* bytes = value ? secret_value_get(value, &length) : nullptr;
        items.append({ QString::fromUtf8(label), QByteArray(bytes, static_cast<qsizetype>(length)) });
        if (value) {
            secret_value_unref(value);
        }
        g_free(label);
    }
    g_list_free_full(found, g_object_unref);
    return items;
}

bool onPrivateBus()
{
    return qEnvironmentVariableIsSet(privateBusVariable);
}

// Runs one test of this executable in a child process whose session bus is a private one on which nothing
// provides the Secret Service (and nothing can be started to provide it). Returns whether the child passed.
bool passesOnPrivateBus(const QString& testName)
{
    // Holds the bus's configuration and its socket. Declared before both processes, it is removed
    // only after they are destroyed.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // No service directory is named, so the bus knows no program it could start for a missing
    // name. With unix:dir the daemon picks the socket's name itself, and the address has to be
    // read from its output.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
            .arg(folder.path())
            .toUtf8());
    // Closing flushes the buffered text, which must be on disk before the daemon reads it.
    file.close();

    QProcess bus;
    // The printed address doubles as the sign that the bus is ready. With --nofork the daemon
    // stays the process that QProcess started, so terminate() below reaches it.
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork") });
    if (!bus.waitForReadyRead(10000)) {
        ADD_FAILURE() << "dbus-daemon did not start: " << bus.readAllStandardError().toStdString();
        return false;
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // Lets the child's test run instead of skipping itself, see onPrivateBus().
    environment.insert(QString::fromLatin1(privateBusVariable), QStringLiteral("1"));
    environment.remove(QStringLiteral("DISPLAY"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + testName });
    const bool finished = child.waitForFinished(60000);
    const QByteArray output = child.readAll();
    // The bus ends only after the child, which needs it for its whole run.
    bus.terminate();
    bus.waitForFinished(5000);
    // Exit code 0 is not enough: a filter that matches no test, or a test that skips itself, also
    // exits with 0 but reports "0 tests" passed.
    const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains("[  PASSED  ] 1 test");
    // Records the failure here, with the child's output, so callers may ignore the returned value.
    EXPECT_TRUE(passed) << output.toStdString();
    return passed;
}

} // namespace

TEST(KeychainError, DescriptionNamesTheKeyringsReason)
{
    EXPECT_EQ(
        KeychainError(2, QStringLiteral("The name org.freedesktop.secrets was not provided")).localizedDescription(),
        QStringLiteral("キーリングに保存できませんでした: The name org.freedesktop.secrets was not provided"));
    // With no message, the status number takes its place in the text.
    EXPECT_EQ(KeychainError(-25300, QString()).localizedDescription(),
        QStringLiteral("キーリングに保存できませんでした: -25300"));
}

TEST(MemorySecretStore, Behaviour)
{
    MemorySecretStore store;
    checkStoreBehaviour(store);
}

TEST(KeychainStore, BehaviourOnARealKeyring)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || onPrivateBus()) {
        GTEST_SKIP() << "needs the keyring that tools/test starts";
    }
    KeychainStore store(testService);
    checkStoreBehaviour(store);
}

TEST(KeychainStore, OneLabelledItemPerKeyAndCallsInOrder)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || onPrivateBus()) {
        GTEST_SKIP() << "needs the keyring that tools/test starts";
    }
    KeychainStore store(testService);
    const QString key = uniqueKey("ordered");
    // Started together, without waiting in between: each must see the ones before it done.
    auto first = store.write(key, "first");
    auto second = store.write(key, "second");
    auto readSecond = store.read(key);
    await(std::move(first));
    await(std::move(second));
    // The read was started before either write was awaited, so getting "second" shows that it ran
    // after both.
    EXPECT_EQ(await(std::move(readSecond)), QByteArray("second"));
    const auto items = keyringItems(testService, key);
    // The second write must replace the first item, not add one beside it.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().label, QStringLiteral("Nivlet (%1)").arg(key));
    EXPECT_EQ(items.first().secret, QByteArray("second"));
    EXPECT_TRUE(keyringItems(QStringLiteral("com.dorvain.Nivlet.Other"), key).isEmpty());

    auto write = store.write(key, "third");
    auto remove = store.delete_(key);
    auto readAfter = store.read(key);
    // Waits in another order than the calls were started. Had the delete overtaken the write,
    // "third" would still be there for the read and the search.
    await(std::move(remove));
    await(std::move(write));
    EXPECT_EQ(await(std::move(readAfter)), std::nullopt);
    EXPECT_TRUE(keyringItems(testService, key).isEmpty());
}

TEST(KeychainStore, WithoutSecretService)
{
    // Keeps a child from starting children of its own.
    if (onPrivateBus()) {
        GTEST_SKIP();
    }
    passesOnPrivateBus(QStringLiteral("KeychainStoreOnPrivateBus.NoServiceFailsWritesOnly"));
    passesOnPrivateBus(QStringLiteral("KeychainStoreOnPrivateBus.SilentServiceEndsAtTheTimeLimit"));
}

// Run only by WithoutSecretService, in a child process on a private bus.
TEST(KeychainStoreOnPrivateBus, NoServiceFailsWritesOnly)
{
    if (!onPrivateBus()) {
        GTEST_SKIP() << "runs in a child process";
    }
    KeychainStore store(testService);
    const QString key = uniqueKey("no-service");
    try {
        await(store.write(key, "secret-bytes"));
        ADD_FAILURE() << "the write did not fail";
    } catch (const KeychainError& error) {
        EXPECT_FALSE(error.message.isEmpty());
        // The error text may be shown or logged, so the secret must not appear in it.
        EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("secret-bytes")));
    }
    // Unlike a write, a read without a service looks like a missing key, and a delete ends
    // silently.
    EXPECT_EQ(await(store.read(key)), std::nullopt);
    await(store.delete_(key));
}

namespace {

void ignoreCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
    GDBusMethodInvocation*, gpointer)
{
    // Never answers, like a keyring waiting on a prompt that nobody sees.
}

} // namespace

TEST(KeychainStoreOnPrivateBus, SilentServiceEndsAtTheTimeLimit)
{
    if (!onPrivateBus()) {
        GTEST_SKIP() << "runs in a child process";
    }
    // A Secret Service that takes every call and never answers, on its own connection to the private bus.
    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION makes GDBus register with the bus, which it must do before it can own
    // a name there.
    GDBusConnection* connection
        = g_dbus_connection_new_for_address_sync(qgetenv("DBUS_SESSION_BUS_ADDRESS").constData(),
            static_cast<GDBusConnectionFlags>(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    // The message is evaluated only when the assertion fails, so `error` is not dereferenced while
    // it is null.
    ASSERT_TRUE(connection) << error->message;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.Secret.Service'>"
        "<method name='OpenSession'><arg type='s' direction='in'/><arg type='v' direction='in'/>"
        "<arg type='v' direction='out'/><arg type='o' direction='out'/></method>"
        "</interface></node>",
        &error);
    ASSERT_TRUE(node) << error->message;
    static const GDBusInterfaceVTable vtable = { ignoreCall, nullptr, nullptr, {} };
    // The object is registered before the name is requested, so whoever sees the name also finds
    // the object.
    g_dbus_connection_register_object(
        connection, "/org/freedesktop/secrets", node->interfaces[0], &vtable, nullptr, nullptr, &error);
    bool owned = false;
    g_bus_own_name_on_connection(
        connection, "org.freedesktop.secrets", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; }, nullptr, &owned,
        nullptr);
    // The callback that sets `owned` needs a running event loop, which qWaitFor provides. Without
    // the wait, the store could call before the name exists and meet a missing service instead of
    // a silent one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return owned; }, 10000));

    // A limit of 300 ms keeps the test short, as each unanswered call lasts that long.
    KeychainStore store(testService, 300ms);
    try {
        await(store.write(uniqueKey("silent"), "secret-bytes"));
        ADD_FAILURE() << "the write did not fail";
    } catch (const KeychainError& failure) {
        EXPECT_EQ(failure.status, G_IO_ERROR_TIMED_OUT);
        EXPECT_EQ(failure.localizedDescription(),
            QStringLiteral("キーリングに保存できませんでした: キーリングが時間内に応答しませんでした"));
    }
    // A read from the silent service also gives no value instead of throwing.
    EXPECT_EQ(await(store.read(uniqueKey("silent"))), std::nullopt);
    g_dbus_node_info_unref(node);
}
