// HTTP/2 over TLS (ALPN "h2" only) in front of an HTTP/1.1 server on loopback: every stream becomes one request to
// the server behind, whose answer goes back as it came. Prints "port N" once listening, then "connection N" for every
// TCP connection it accepts, so a test can tell how many connections a client opened.
// Usage: node Http2Proxy.mjs <port behind> <certificate file> <key file>
import fs from 'node:fs';
import http from 'node:http';
import http2 from 'node:http2';

const [backendPort, certificateFile, keyFile] = process.argv.slice(2);

// A fresh connection behind for every request: the server there closes idle ones after a while, and a request sent
// on one it has just closed would fail.
const agent = new http.Agent({ keepAlive: false });
// Headers that belong to one HTTP/1.1 connection; HTTP/2 forbids them.
const connectionHeaders = new Set(['connection', 'keep-alive', 'proxy-connection', 'transfer-encoding', 'upgrade',
  'te', 'host']);

function passed(headers) {
  const kept = {};
  for (const [name, value] of Object.entries(headers)) {
    if (!name.startsWith(':') && !connectionHeaders.has(name)) {
      kept[name] = value;
    }
  }
  return kept;
}

const server = http2.createSecureServer({
  cert: fs.readFileSync(certificateFile),
  key: fs.readFileSync(keyFile),
  allowHTTP1: false,
});

let connections = 0;
server.on('connection', () => {
  connections += 1;
  process.stdout.write(`connection ${connections}\n`);
});

server.on('stream', (stream, headers) => {
  // Destroyed with an error, the stream is reset at once; closing it would first end it as if it were whole.
  const failed = () => stream.destroy(new Error('the server behind failed'));
  const request = http.request({
    host: '127.0.0.1',
    port: backendPort,
    method: headers[':method'],
    path: headers[':path'],
    headers: { ...passed(headers), host: headers[':authority'] },
    agent,
  }, (answer) => {
    // A body cut off behind is cut off in front too, never ended as if it were whole.
    answer.on('close', () => {
      if (!answer.complete) {
        failed();
      }
    });
    answer.on('error', failed);
    if (stream.destroyed) {
      answer.destroy();
      return;
    }
    stream.respond({ ...passed(answer.headers), ':status': answer.statusCode });
    answer.pipe(stream);
  });
  request.on('error', failed);
  stream.on('error', () => request.destroy());
  stream.pipe(request);
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`port ${server.address().port}\n`);
});
