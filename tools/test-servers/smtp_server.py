#!/usr/bin/env python3
"""SMTP server for the mail client's tests: aiosmtpd on 127.0.0.1, on a port the system chooses.

  smtp_server.py [--tls <certificate> <key>] <mail folder> <user> <password> [size limit in bytes]
  smtp_server.py --stall-data

AUTH LOGIN is accepted without TLS for that one account. With --tls the server offers STARTTLS with
that certificate (PEM files) and requires it before any mail command. Each message received is stored as
<mail folder>/<n>.eml (written aside and renamed, so a file that exists is complete). With
--stall-data a scripted server accepts any account, sends its EHLO reply line by line and, once it
has answered DATA, stops reading (connections closed before their first command, server checks,
are let go).
Prints "port N" once listening. Ends when its standard input closes, and after 900 s in any case.
"""
import asyncio
import os
import ssl
import socket
import sys
import threading
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# Longer than any test that starts a server may run (the test command and the load rounds end a
# test after 600 s): a server that stops first fails a slow test that still needs it.
LIFETIME_S = 900


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.replace(path + ".part", path)
        return "250 OK"


def stall_after_data(stop):
    # One reply per line received, in the order a client logs in and sends: EHLO, AUTH LOGIN, the
    # user, the password, MAIL FROM, RCPT TO, DATA. The EHLO reply comes line by line, a moment
    # apart, as real servers send it.
    replies = [[b"250-mondrel-test", b"250-AUTH LOGIN", b"250 HELP"], [b"334 VXNlcm5hbWU6"], [b"334 UGFzc3dvcmQ6"],
               [b"235 ok"], [b"250 ok"], [b"250 ok"], [b"354 go on"]]
    listener = socket.create_server(("127.0.0.1", 0))
    print("port %d" % listener.getsockname()[1], flush=True)
    listener.settimeout(LIFETIME_S)
    while True:
        # A client that only checks the greeting hangs up before its first command.
        conn, _ = listener.accept()
        conn.sendall(b"220 ready\r\n")
        lines = conn.makefile("rb")
        if lines.readline():
            break
        conn.close()
    for n, reply in enumerate(replies):
        if n:
            lines.readline()
        for i, line in enumerate(reply):
            if i:
                time.sleep(0.1)
            conn.sendall(line + b"\r\n")
    stop.wait(LIFETIME_S)
    conn.close()


def main():
    if sys.argv[1] == "--stall-data":
        stop = threading.Event()
        threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
        stall_after_data(stop)
        return
    args = sys.argv[1:]
    tls = None
    if args[0] == "--tls":
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args[1], args[2])
        args = args[3:]
    folder, user, password = args[:3]
    limit = int(args[3]) if len(args) > 3 else 64 * 1024 * 1024

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        # handled=False: the server itself then answers a refusal with 535
        return AuthResult(success=ok, handled=False)

    loop = asyncio.new_event_loop()
    store = Store(folder)
    factory = lambda: SMTP(store, hostname="mondrel-test", authenticator=authenticator,
                           auth_require_tls=False, data_size_limit=limit, loop=loop,
                           tls_context=tls, require_starttls=tls is not None)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()

    async def wait():
        for _ in range(LIFETIME_S * 10):
            if stop.is_set():
                return
            await asyncio.sleep(0.1)

    loop.run_until_complete(wait())
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
