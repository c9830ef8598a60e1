#!/usr/bin/env python3
"""Structural check of policy definitions: check_definitions.py NAME.admx NAME.adml [NAME.adml ...]

Every document must be well-formed UTF-8 XML in the policy definitions
namespace; names and ids must be unique; every $(string.X) and
$(presentation.X) reference of the .admx, every category and supportedOn
reference and every presentation control must resolve in each .adml; the
.adml files must hold the same ids; revisions must agree."""
import re
import sys
import xml.etree.ElementTree as ET

NS = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"
Q = lambda tag: "{%s}%s" % (NS, tag)
REF = re.compile(r"^\$\((string|presentation)\.([^)]+)\)$")
# The schema's versionString: at most 4 digits, a dot, at most 5 digits.
REVISION = re.compile(r"^[0-9]{1,4}\.[0-9]{1,5}$")
# The schema's bounds of a decimal element when it names none.
DECIMAL_BOUNDS = (0, 9999)

# The control each element kind is shown with.
CONTROLS = {"boolean": {"checkBox"}, "decimal": {"decimalTextBox"}, "enum": {"dropdownList"},
            "text": {"textBox", "comboBox"}, "list": {"listBox"}, "multiText": {"multiTextBox"}}

errors = []


def fail(where, message):
    errors.append("%s: %s" % (where, message))


def parse(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(path, "not UTF-8: %s" % e)
        return None
    try:
        return ET.fromstring(data)
    except ET.ParseError as e:
        fail(path, "not well-formed: %s" % e)
        return None


def unique(where, what, names):
    seen = set()
    for n in names:
        if n in seen:
            fail(where, "%s %r is not unique" % (what, n))
        seen.add(n)
    return seen


def refs(admx_root):
    """Every $(...) reference in the .admx: (kind, id)."""
    out = []
    for el in admx_root.iter():
        for value in el.attrib.values():
            m = REF.match(value)
            if m:
                out.append((m.group(1), m.group(2)))
            elif value.startswith("$("):
                out.append(("malformed", value))
    return out


def check(admx_path, adml_paths):
    admx = parse(admx_path)
    admls = [(p, parse(p)) for p in adml_paths]
    if admx is None or any(root is None for _, root in admls):
        return
    if admx.tag != Q("policyDefinitions"):
        fail(admx_path, "root is %s, not policyDefinitions" % admx.tag)
    if admx.get("schemaVersion") != "1.0":
        fail(admx_path, "schemaVersion must be 1.0")
    revision = admx.get("revision", "")
    if not REVISION.match(revision):
        fail(admx_path, "revision %r is outside the schema's pattern" % revision)
    resources = admx.find(Q("resources"))
    if resources is None or resources.get("minRequiredRevision") != revision:
        fail(admx_path, "resources minRequiredRevision must be the revision")
    target = admx.find(Q("policyNamespaces") + "/" + Q("target"))
    if target is None or not target.get("prefix") or not target.get("namespace"):
        fail(admx_path, "no policyNamespaces target")

    categories = unique(admx_path, "category", [c.get("name") for c in admx.iter(Q("category"))])
    supported = unique(admx_path, "supportedOn definition", [d.get("name") for d in admx.iter(Q("definition"))])
    policies = list(admx.iter(Q("policy")))
    unique(admx_path, "policy", [p.get("name") for p in policies])
    for el in admx.iter(Q("parentCategory")):
        if el.get("ref") not in categories:
            fail(admx_path, "parentCategory %r is not a category" % el.get("ref"))
    for el in admx.iter(Q("supportedOn")):
        if el.get("ref") is not None and el.get("ref") not in supported:
            fail(admx_path, "supportedOn %r is not defined" % el.get("ref"))

    elements_of = {}
    bounds = {}  # (presentation reference, element id): (minValue, maxValue)
    for p in policies:
        name = p.get("name")
        for attr in ("class", "displayName", "explainText", "key"):
            if not p.get(attr):
                fail(admx_path, "policy %s has no %s" % (name, attr))
        if p.find(Q("parentCategory")) is None:
            fail(admx_path, "policy %s has no parentCategory" % name)
        els = p.find(Q("elements"))
        kinds = {}
        if els is not None:
            for el in els:
                kind = el.tag.split("}")[1]
                kinds[el.get("id")] = kind
                if kind == "decimal":
                    bounds[(p.get("presentation"), el.get("id"))] = (
                        int(el.get("minValue", DECIMAL_BOUNDS[0])), int(el.get("maxValue", DECIMAL_BOUNDS[1])))
            unique(admx_path, "element of " + name, [el.get("id") for el in els])
        presentation = p.get("presentation")
        if presentation:
            elements_of[REF.match(presentation).group(2) if REF.match(presentation) else presentation] = kinds
        elif kinds:
            fail(admx_path, "policy %s has elements but no presentation" % name)

    wanted = refs(admx)
    ids_per_file = []
    for path, adml in admls:
        if adml.tag != Q("policyDefinitionResources"):
            fail(path, "root is %s, not policyDefinitionResources" % adml.tag)
        if adml.get("revision") != revision or adml.get("schemaVersion") != "1.0":
            fail(path, "revision and schemaVersion must be those of the .admx")
        for required in ("displayName", "description"):
            if adml.find(Q(required)) is None:
                fail(path, "no %s" % required)
        strings = unique(path, "string id", [s.get("id") for s in adml.iter(Q("string"))])
        presentations = {}
        for pr in adml.iter(Q("presentation")):
            if pr.get("id") in presentations:
                fail(path, "presentation id %r is not unique" % pr.get("id"))
            presentations[pr.get("id")] = pr
        for kind, ident in wanted:
            if kind == "malformed":
                fail(admx_path, "malformed reference %r" % ident)
            elif kind == "string" and ident not in strings:
                fail(path, "$(string.%s) does not resolve" % ident)
            elif kind == "presentation" and ident not in presentations:
                fail(path, "$(presentation.%s) does not resolve" % ident)
        for pid, kinds in elements_of.items():
            pr = presentations.get(pid)
            if pr is None:
                continue
            shown = unique(path, "control of " + pid, [c.get("refId") for c in pr])
            for control in pr:
                tag = control.tag.split("}")[1]
                ref = control.get("refId")
                if ref is None:
                    continue
                if ref not in kinds:
                    fail(path, "%s refId %r of %s is no element" % (tag, ref, pid))
                elif tag not in CONTROLS.get(kinds[ref], set()):
                    fail(path, "%s cannot show the %s element %r" % (tag, kinds[ref], ref))
                elif tag == "decimalTextBox" and control.get("defaultValue") is not None:
                    low, high = bounds[("$(presentation.%s)" % pid, ref)]
                    if not low <= int(control.get("defaultValue")) <= high:
                        fail(path, "defaultValue %s of %r is outside %d..%d" % (control.get("defaultValue"), ref, low, high))
            for missing in set(kinds) - shown:
                fail(path, "element %r of %s has no control" % (missing, pid))
        ids_per_file.append((path, strings, set(presentations)))

    for path, strings, presentations in ids_per_file[1:]:
        first, first_strings, first_presentations = ids_per_file[0]
        if strings != first_strings:
            fail(path, "string ids differ from %s: %s" % (first, sorted(strings ^ first_strings)))
        if presentations != first_presentations:
            fail(path, "presentation ids differ from %s: %s" % (first, sorted(presentations ^ first_presentations)))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    check(argv[1], argv[2:])
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    print("definitions ok: %s with %d language file(s)" % (argv[1], len(argv) - 2))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
