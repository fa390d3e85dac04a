#!/usr/bin/env bash
# content/scenes/menu.json is what scripts/menu_scene.py writes: the script's output (to a file of
# its own) and the committed scene are equal as JSON. A difference names the first object path and
# field where they part; the comparison itself is checked on copies of the scene changed one way
# at a time.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
scene="$repo/content/scenes/menu.json"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fails=0

# compare COMMITTED WRITTEN: exit 1 with the first difference, walking both trees by object path.
compare() {
  python3 - "$1" "$2" <<'EOF'
import json, sys

def where(path, key):
    return path + (key if key.startswith("[") else "." + key)

def first_field(a, b, path):
    """The first place inside two objects' own fields (children aside) where they differ."""
    if isinstance(a, dict) and isinstance(b, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return where(path, k), a.get(k, "(missing)"), b.get(k, "(missing)")
            d = first_field(a[k], b[k], where(path, k))
            if d:
                return d
        return None
    if isinstance(a, list) and isinstance(b, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_field(x, y, where(path, "[%d]" % i))
            if d:
                return d
        if len(a) != len(b):
            return where(path, "length"), len(a), len(b)
        return None
    return None if a == b and type(a) == type(b) else (path, a, b)

def walk(a, b, path):
    """The first object (by path) whose fields or children differ."""
    names = lambda objs: [o.get("name") for o in objs]
    if names(a) != names(b):
        return path or "/", "children", names(a), names(b)
    for x, y in zip(a, b):
        p = path + "/" + str(x.get("name"))
        d = first_field({k: v for k, v in x.items() if k != "children"},
                        {k: v for k, v in y.items() if k != "children"}, "")
        if d:
            return (p,) + d
        d = walk(x.get("children", []), y.get("children", []), p)
        if d:
            return d
    return None

committed, written = (json.load(open(f)) for f in sys.argv[1:3])
top = first_field({k: v for k, v in committed.items() if k != "objects"},
                  {k: v for k, v in written.items() if k != "objects"}, "")
d = ("(scene)",) + top if top else walk(committed.get("objects", []), written.get("objects", []), "")
if d:
    path, field, c, w = d
    print("differs at %s, field %s: committed %s, script %s" % (path, field.lstrip("."), json.dumps(c)[:200],
                                                                   json.dumps(w)[:200]))
    sys.exit(1)
EOF
}

# The script runs in a copy of the tree, so nothing it does can reach the committed scene.
mkdir -p "$tmp/tree/scripts" && cp "$repo/scripts/menu_scene.py" "$tmp/tree/scripts/" &&
  cp -R "$repo/content" "$tmp/tree/"
if ! out="$(python3 "$tmp/tree/scripts/menu_scene.py" "$tmp/menu.json" 2>&1)" || [ ! -s "$tmp/menu.json" ]; then
  echo "FAIL scripts/menu_scene.py FILE did not write FILE: $out"; exit 1
fi
if out="$(compare "$scene" "$tmp/menu.json")"; then
  echo "ok   script_writes_the_committed_scene"
else
  echo "FAIL content/scenes/menu.json is not what scripts/menu_scene.py writes: it $out"
  echo "     (edit the script, not the scene, and run it again)"
  fails=$((fails + 1))
fi

# The comparison names the object and field where a copy of the scene was changed.
# expect_named CASE PYTHON-CHANGE-OF-offers MESSAGE-PART
expect_named() {
  python3 - "$scene" "$tmp/changed.json" "$2" <<'EOF'
import json, sys
s = json.load(open(sys.argv[1]))
child = lambda o, name: next(c for c in o["children"] if c["name"] == name)
offers = child(child(next(o for o in s["objects"] if o["name"] == "Menu_main"), "Store"), "Offers")
exec(sys.argv[3])
json.dump(s, open(sys.argv[2], "w"), indent=1)
EOF
  local out
  out="$(compare "$scene" "$tmp/changed.json")"
  if [ $? -ne 0 ] && grep -qF -- "$3" <<<"$out"; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected a difference naming '$3', got: $out"; fails=$((fails + 1))
  fi
}
expect_named "changed label" 'offers["children"][1]["children"][2]["components"][1]["text"] = "+21 cash"' \
  'at /Menu_main/Store/Offers/Video1/Reward, field components[1].text: committed "+20 cash", script "+21 cash"'
expect_named "object left out" 'del offers["children"][5]' \
  'at /Menu_main/Store/Offers, field children: committed ["Video0", "Video1", "Video2", "Video3", "Video4", "Video7"],'
expect_named "component added" 'offers["components"].append({"type": "Quest"})' \
  'at /Menu_main/Store/Offers, field components.length: committed 1, script 2'
[ $fails -eq 0 ]
