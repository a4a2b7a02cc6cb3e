#!/usr/bin/env python3
"""Checks a JSON document against a JSON Schema: check_json_schema.py SCHEMA DOCUMENT.

Exits 0 when the document is valid, 1 with the first fault on standard error when it is not,
2 when either file cannot be read as JSON.
"""
import json
import sys

import jsonschema


def main():
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            schema = json.load(f)
        with open(sys.argv[2], encoding="utf-8") as f:
            document = json.load(f)
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        return 2
    validator = jsonschema.validators.validator_for(schema)
    validator.check_schema(schema)
    errors = sorted(validator(schema).iter_errors(document), key=lambda e: list(e.absolute_path))
    if errors:
        first = errors[0]
        where = "/".join(str(p) for p in first.absolute_path)
        print(f"{where or '(document)'}: {first.message}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
