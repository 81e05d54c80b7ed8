"""What the scene and template generators share: component entries and the JSON file writer."""
import json
import os


def comp(kind, **fields):
    return {"type": kind, "fields": fields}


def mesh(name, color=(1, 1, 1, 1), **extra):
    return comp("MeshRenderer", mesh=name, color=list(color), **extra)


def write(path, data):
    """Sorted, indented JSON; a file whose text would not change is left alone (and its time)."""
    text = json.dumps(data, indent=1, sort_keys=True) + "\n"
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path, "w") as fh:
        fh.write(text)
