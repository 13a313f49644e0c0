#!/usr/bin/env python3
"""Reads a stored mail with Python's email package and prints what a mail program would show, as
JSON: subject, recipient, sender, the HTML body, and each attachment's file name, size and SHA-1."""
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
result = {"subject": str(message["subject"]), "to": str(message["to"]), "from": str(message["from"]),
          "html": None, "attachments": []}
for part in message.walk():
    if part.is_multipart():
        continue
    if part.get_content_type() == "text/html":
        result["html"] = part.get_content()
    else:
        data = part.get_payload(decode=True)
        result["attachments"].append({"name": part.get_filename(), "size": len(data),
                                      "sha1": hashlib.sha1(data).hexdigest()})
print(json.dumps(result))
