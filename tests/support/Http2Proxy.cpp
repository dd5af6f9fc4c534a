#include "tests/support/Http2Proxy.h"

#include <QSslCertificate>

namespace nivlet::test {

namespace {

// Lines of the proxy's output that begin with `word` and a space.
QList<QByteArray> linesOf(const QByteArray& output, const QByteArray& word)
{
    QList<QByteArray> found;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(word + ' ')) {
            found.append(line.mid(word.size() + 1));
        }
    }
    return found;
}

} // namespace

Http2Proxy::Http2Proxy(QUrl backend)
    : m_base(std::move(backend))
{
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        return;
    }
    if (!makeCertificate()) {
        return;
    }
    m_node.setProgram(QStringLiteral("node"));
    m_node.setArguments({ QStringLiteral(NIVLET_TEST_SUPPORT_DIR "/Http2Proxy.mjs"), QString::number(m_base.port()),
        m_folder.filePath(QStringLiteral("cert.pem")), m_folder.filePath(QStringLiteral("key.pem")) });
    m_node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Waits for node to start and listen, or to end, however long that takes on a loaded machine: the test's own
    // time limit is the guard.
    m_node.start();
    if (!m_node.waitForStarted(-1)) {
        m_failure = QStringLiteral("node did not start: ") + m_node.errorString();
        return;
    }
    while (linesOf(m_output, "port").isEmpty()) {
        if (m_node.state() != QProcess::Running) {
            m_failure = QStringLiteral("the proxy did not listen");
            return;
        }
        m_node.waitForReadyRead(-1);
        readOutput();
    }
    m_base.setScheme(QStringLiteral("https"));
    m_base.setPort(linesOf(m_output, "port").first().toInt());
}

Http2Proxy::~Http2Proxy()
{
    if (m_node.state() != QProcess::NotRunning) {
        m_node.kill();
        m_node.waitForFinished(5000);
    }
}

bool Http2Proxy::makeCertificate()
{
    QProcess openssl;
    openssl.setProgram(QStringLiteral("openssl"));
    openssl.setArguments({ QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
        QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
        QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
        QStringLiteral("-keyout"), m_folder.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
        m_folder.filePath(QStringLiteral("cert.pem")) });
    openssl.start();
    if (!openssl.waitForFinished(-1) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_failure = QStringLiteral("openssl made no certificate: ") + openssl.errorString()
            + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    const auto certificates = QSslCertificate::fromPath(m_folder.filePath(QStringLiteral("cert.pem")));
    if (certificates.size() != 1) {
        m_failure = QStringLiteral("the certificate cannot be read");
        return false;
    }
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setCaCertificates(certificates);
    return true;
}

void Http2Proxy::readOutput()
{
    m_output += m_node.readAllStandardOutput();
}

int Http2Proxy::connectionCount()
{
    // The proxy writes each line before it reads anything from that connection, so a client that has its answers
    // finds every line of its connections in the pipe.
    m_node.waitForReadyRead(0);
    readOutput();
    return static_cast<int>(linesOf(m_output, "connection").size());
}

} // namespace nivlet::test
