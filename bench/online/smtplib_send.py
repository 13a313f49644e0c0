#!/usr/bin/env python3
"""The comparison of the mail benchmark: Python's smtplib sends the same mail (HTML body, the files
as base64 attachments) to the same server with AUTH LOGIN; prints the seconds from building the
message to the end of the exchange on standard error.

  smtplib_send.py <port> <user> <password> <recipient> <file>...
"""
import email.policy
import os
import smtplib
import sys
import time
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

port, user, password, to = sys.argv[1:5]
start = time.perf_counter()
message = MIMEMultipart()
message["To"] = to
message["From"] = user
message["Subject"] = "Feedback"
message.attach(MIMEText("<p>benchmark</p>", "html", "utf-8"))
for path in reversed(sys.argv[5:]):
    with open(path, "rb") as f:
        part = MIMEApplication(f.read())
    part.add_header("Content-Disposition", "attachment", filename=os.path.basename(path))
    message.attach(part)
with smtplib.SMTP("127.0.0.1", int(port)) as smtp:
    smtp.ehlo()
    smtp.user, smtp.password = user, password
    smtp.auth("LOGIN", smtp.auth_login)  # the mechanism our client uses
    smtp.sendmail(user, [to], message.as_bytes(policy=email.policy.SMTP))  # CR LF line ends
print("%.6f" % (time.perf_counter() - start), file=sys.stderr)
