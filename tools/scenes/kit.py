"""The one vocabulary of the scene and template generators: objects, template placements,
components, animation clips, UI rectangles, images, texts, buttons and toggles, and the writer
that puts a scene or template on disk in a stable, readable order.

Everything here returns plain dicts in the scene file's own shape (see engine/core/scene.cpp):
an object is {"name", "tag", "active", "position", "rotation", "scale", "components",
"children"} with every key left out that holds the loader's default; a component is
{"type", "enabled", "fields"}. Screen sizes are in the 1280x720 reference canvas."""
import json
import os

INK = [1, 1, 1, 1]
CENTRE, LEFT = 4, 3  # Text alignment: MiddleCenter, MiddleLeft

# Object and component keys in the order a reader wants them: what it is, where it is, what it
# does, then what hangs below it.
_ORDER = ["template", "name", "tag", "active", "position", "rotation", "scale", "override",
          "type", "enabled", "fields", "components", "children", "object", "objects"]


def _r(v):
    return [round(x, 3) for x in v]


# ---- objects -----------------------------------------------------------------------------------

def comp(kind, /, enabled=True, **fields):
    """A component: its class name and the fields the scene sets (no `fields` key when none)."""
    c = {"type": kind}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def mesh(name, color=(1, 1, 1, 1), **extra):
    return comp("MeshRenderer", mesh=name, color=list(color), **extra)


def obj(name, comps=(), children=(), *, pos=None, rot=None, scale=None, active=True, tag=None):
    """A scene object. Position, rotation and scale are local to the parent."""
    o = {"name": name}
    if tag and tag != "Untagged":
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = _r(pos)
    if rot is not None:
        o["rotation"] = _r(rot)
    if scale is not None:
        o["scale"] = _r(scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def place(template, name=None, *, pos=None, rot=None, scale=None, override=None, comps=(), tag=None,
          active=True):
    """A template placed in a scene. `override` maps a path below the template's root ("" for the
    root) to {"components": {TYPE: {FIELD: VALUE}}}; `comps` are components added to the root."""
    o = {"template": template}
    o.update(obj(name, pos=pos, rot=rot, scale=scale, active=active, tag=tag))
    if name is None:
        del o["name"]
    if override:
        o["override"] = override
    if comps:
        o["components"] = list(comps)
    return o


def overrides(base, variant):
    """The override that turns the template root `base` into `variant`: every object key and
    component field that differs, by path below the root. Both trees must have the same objects
    and components (a template's variants differ in values only)."""
    out = {}

    def walk(a, b, path):
        if a.get("name") != b.get("name") and path:
            raise ValueError("%s: %s is not %s" % (path, b.get("name"), a.get("name")))
        spec = {}
        for key, default in (("active", True), ("tag", "Untagged"), ("position", None), ("rotation", None),
                             ("scale", None)):
            if a.get(key, default) != b.get(key, default):
                spec[key] = b.get(key, default) if b.get(key, default) is not None else (
                    [1, 1, 1] if key == "scale" else [0, 0, 0])
        ca, cb = a.get("components", []), b.get("components", [])
        if [c["type"] for c in ca] != [c["type"] for c in cb]:
            raise ValueError("%s: components differ" % (path or "root"))
        seen = set()
        for x, y in zip(ca, cb):
            fa, fb = x.get("fields", {}), y.get("fields", {})
            diff = {k: v for k, v in fb.items() if fa.get(k) != v}
            if set(fa) - set(fb):
                raise ValueError("%s: %s drops fields %s" % (path, x["type"], sorted(set(fa) - set(fb))))
            if x.get("enabled", True) != y.get("enabled", True):
                raise ValueError("%s: %s differs in being enabled" % (path, x["type"]))
            if diff:
                if x["type"] in seen:
                    raise ValueError("%s: a second %s differs" % (path, x["type"]))
                spec.setdefault("components", {})[x["type"]] = diff
            seen.add(x["type"])
        if spec:
            out[path] = spec
        if "template" in a or "template" in b:  # a placed template: its overrides differ by path
            if a.get("template") != b.get("template"):
                raise ValueError("%s: places another template" % path)
            oa, ob = a.get("override", {}), b.get("override", {})
            if set(oa) - set(ob):
                raise ValueError("%s: drops overrides %s" % (path, sorted(set(oa) - set(ob))))
            for key, v in ob.items():
                if oa.get(key) != v:
                    out[path + "/" + key if key else path] = v
        ka, kb = a.get("children", []), b.get("children", [])
        if [k.get("name") for k in ka] != [k.get("name") for k in kb]:
            raise ValueError("%s: children differ" % (path or "root"))
        for x, y in zip(ka, kb):
            walk(x, y, (path + "/" if path else "") + x["name"])

    walk(base, variant, "")
    return out


def absolute(tree, prefix):
    """The tree with every field value (or list entry) naming a path under `prefix` made
    absolute ("/" in front), and every binding's target: inside a template, paths start at the
    template's root, so a tree written for a scene root of that name keeps its references when
    it becomes a template."""
    def fix(v):
        if isinstance(v, str) and (v == prefix or v.startswith(prefix + "/")):
            return "/" + v
        if isinstance(v, list):
            return [fix(x) for x in v]
        if isinstance(v, dict) and isinstance(v.get("target"), str) and not v["target"].startswith("/"):
            return dict(v, target="/" + v["target"])  # a binding: its target is a scene object
        return v

    def walk(o):
        for c in o.get("components", []):
            if "fields" in c:
                c["fields"] = {k: fix(v) for k, v in c["fields"].items()}
        for k in o.get("children", []):
            walk(k)
        return o
    return walk(tree)


def template(root):
    """A template file's content: its root object."""
    return {"object": root}


def scene(name, objects):
    return {"name": name, "objects": list(objects)}


# ---- animation ---------------------------------------------------------------------------------

def curve(path, prop, keys):
    """One animated property of the object at `path` below the animated one ("" for itself):
    keys are [time, value] pairs, a value a list."""
    return {"path": path, "property": prop, "keys": keys}


def clip(name, length, curves, loop=False):
    return {"name": name, "length": length, "loop": loop, "curves": list(curves)}


def tween(name, length, path, prop, a, b, loop=False):
    """A clip moving one property from `a` at 0 to `b` at `length`."""
    return clip(name, length, [curve(path, prop, [[0, a], [length, b]])], loop)


# ---- UI ----------------------------------------------------------------------------------------

def rect(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=None):
    """A rectangle of size w x h whose pivot sits (x, y) from the anchor point of its parent."""
    f = dict(anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=[x, y], sizeDelta=[w, h])
    if pivot is not None:
        f["pivot"] = list(pivot)
    return comp("RectTransform", **f)


def stretch(inset=0, amin=(0, 0), amax=(1, 1)):
    """A rectangle filling its parent between the anchors, `inset` in from every edge."""
    return comp("RectTransform", anchorMin=list(amin), anchorMax=list(amax), sizeDelta=[-2 * inset, -2 * inset])


def image(colour, sprite=None, raycast=False, **extra):
    """A coloured (optionally textured) image; only images that should catch a finger set raycast."""
    f = dict(color=list(colour), **extra)
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    return comp("Image", **f)


def text(s, size=28, colour=INK, align=CENTRE):
    f = dict(text=s, fontSize=size, color=list(colour))
    if align != CENTRE:
        f["alignment"] = align
    f["raycastTarget"] = False
    return comp("Text", **f)


def label(name, s, x, y, w=400, h=50, size=28, anchor=(0.5, 0.5), colour=INK, align=CENTRE, active=True):
    return obj(name, [rect(x, y, w, h, anchor), text(s, size, colour, align)], active=active)


def box(name, x, y, w, h, colour, anchor=(0.5, 0.5), sprite=None, children=(), active=True, pivot=None,
        raycast=False, comps=()):
    """A coloured rectangle (a panel, a bar, a badge), with optional children."""
    return obj(name, [rect(x, y, w, h, anchor, pivot), image(colour, sprite, raycast)] + list(comps), children,
               active=active)


def bind(target, op, arg=None):
    """A UI binding: the operation `op` of the object at path `target` (one argument `arg`)."""
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, x, y, w, h, caption=None, colour=(0.16, 0.45, 0.85, 1), *, click=(), press=None,
           anchor=(0.5, 0.5), sprite=None, size=26, children=(), active=True, comps=(), first=False):
    """A button with its caption (its name when none is given). `click` is a binding or a list of
    them; `press` = (down binding, up binding) binds press and release instead. `first` marks its
    panel's main action, which keys and pads focus first."""
    if press:
        ev = dict(onPress=[press[0]], onRelease=[press[1]])
    else:
        ev = dict(onClick=[click] if isinstance(click, dict) else list(click))
    if first:
        ev["focusFirst"] = True
    kids = [obj("caption", [stretch(), text(caption if caption is not None else name, size)])] + list(children)
    return obj(name, [rect(x, y, w, h, anchor), image(list(colour), sprite, raycast=True), comp("Button", **ev)]
               + list(comps), kids, active=active)


def toggle(name, binding, x, y, on_icon, off_icon, w=120, h=70):
    """An on/off toggle: the on icon shown while it is on, the off icon while it is off."""
    return obj(name, [rect(x, y, w, h), image([0.2, 0.2, 0.25, 1], raycast=True),
                      comp("Toggle", isOn=True, onValueChanged=[binding])],
               [obj(on_icon, [rect(0, 0, 60, 60), image([0.3, 0.85, 0.4, 1])]),
                obj(off_icon, [rect(0, 0, 60, 60), image([0.85, 0.3, 0.3, 1])], active=False)])


# ---- the file writer ---------------------------------------------------------------------------

def _ordered(v):
    if isinstance(v, dict):
        keys = sorted(v, key=lambda k: _ORDER.index(k) if k in _ORDER else len(_ORDER))  # stable
        return {k: _ordered(v[k]) for k in keys}
    if isinstance(v, (list, tuple)):
        return [_ordered(x) for x in v]
    if isinstance(v, float) and v.is_integer() and abs(v) < 1e15:
        return int(v)
    if isinstance(v, float):
        return round(v, 4)
    return v


def dumps(data):
    """Indented JSON, with lists of plain values (vectors, colours, heightfields) on one line each
    and keys in reading order: name and components before children."""
    def scalar_list(v):
        return isinstance(v, list) and all(not isinstance(x, (list, dict)) for x in v)

    def out(v, ind):
        pad = " " * ind
        if isinstance(v, dict):
            if not v:
                return "{}"
            items = [pad + " " + json.dumps(k) + ": " + out(x, ind + 1) for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list):
            if scalar_list(v):
                return "[" + ", ".join(json.dumps(x) for x in v) + "]"
            return "[\n" + ",\n".join(pad + " " + out(x, ind + 1) for x in v) + "\n" + pad + "]"
        return json.dumps(v)
    return out(_ordered(data), 0) + "\n"


def write(path, data):
    """Writes a scene or template; a file whose text would not change is left alone (and its time)."""
    text_ = dumps(data)
    if os.path.exists(path):
        with open(path) as fh:
            if fh.read() == text_:
                return
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w") as fh:
        fh.write(text_)
    os.replace(tmp, path)


def out_dir(argv, usage):
    """The OUT_DIR argument of a generator's command line."""
    if len(argv) != 2:
        raise SystemExit("usage: " + usage)
    return argv[1]
