"""Helpers that write the game's template JSON (docs/templates.md) from short Python."""
import base64
import json
import struct

COMMON = "common/atlas_common"


def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=None, rot=None, scale=None):
    r = {}
    if tuple(amin) != (0.5, 0.5):
        r["anchorMin"] = list(amin)
    if tuple(amax) != (0.5, 0.5):
        r["anchorMax"] = list(amax)
    if pivot:
        r["pivot"] = list(pivot)
    if tuple(pos) != (0, 0):
        r["anchoredPosition"] = list(pos)
    if tuple(size) != (0, 0):
        r["sizeDelta"] = list(size)
    if rot:
        r["rotation"] = rot
    if scale:
        r["scale"] = list(scale)
    return r


def node(name, r=None, comps=None, kids=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if r:
        n["rect"] = r
    if comps:
        n["components"] = comps
    if kids:
        n["children"] = kids
    return n


def image(sprite=None, atlas=COMMON, sliced=False, color=None, ray=True, filled=None):
    p = {}
    if sprite:
        p["atlas"] = {"asset": atlas}
        p["sprite"] = sprite
    if sliced:
        p["type"] = "Sliced"
    if filled:
        p.update(filled)
    if color:
        p["color"] = list(color)
    if not ray:
        p["raycastTarget"] = False
    return {"type": "Image", "properties": p}


def text(s, size=48, color=(1, 1, 1, 1), outline=None, align="MiddleCenter", width=4):
    p = {"text": s, "fontSize": size, "alignment": align, "color": list(color)}
    if outline:
        p["outline"] = list(outline)
        p["outlineWidth"] = width
    return {"type": "Text", "properties": p}


def button(path):
    return {"type": "UIButton", "properties": {"targetGraphic": {"node": path, "component": "Image"}}}


def full():
    return rect(amin=(0, 0), amax=(1, 1))


def label(name, s, pos=(0, 0), size=(400, 80), **kw):
    return node(name, rect(pos, size), [text(s, **kw)])


def var_node(name, path):
    return {"name": name, "variableType": "SceneObject", "objectValue": {"node": path}}


def var_comp(name, path, comp):
    return {"name": name, "variableType": "Component", "objectValue": {"node": path, "component": comp}}


def var_asset(name, address):
    return {"name": name, "variableType": "Object", "objectValue": {"asset": address}}


def var_color(name, rgba):
    return {"name": name, "variableType": "Color",
            "dataValue": base64.b64encode(struct.pack("<4f", *rgba)).decode()}


def binder(script, variables):
    return {"type": "UIBinder", "properties": {"bindScriptPath": script, "variables": variables}}


def popup_root(name, script, variables, kids, dim=0.6):
    comps = [{"type": "CanvasGroup", "properties": {}},
             {"type": "Animator", "properties": {"controller": {"asset": "common/popup_animator"}}},
             image(color=(0, 0, 0, dim)), binder(script, variables)]
    return node(name, full(), comps, kids)


def write(path, root):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"format": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


WHITE = (1, 1, 1, 1)
RED_OUTLINE = (0.62, 0.07, 0.09, 1)
GOLD_OUTLINE = (0.6, 0.4, 0.02, 1)
BROWN = (0.55, 0.27, 0.07, 1)
GOLD = (1, 0.76, 0.1, 1)


def panel(w, h, title, kids, close_path):
    """The game's panel: cream body, red title ribbon, close button in the corner."""
    return node("root", rect(size=(w, h)), [image("panel", sliced=True)], [
        node("title_bg", rect((0, h / 2 - 40), (580, 150)), [image("panel_title", sliced=True, ray=False)],
             [node("txt_title_bar", rect((0, 6), amin=(0, 0), amax=(1, 1)),
                   [text(title, 64, WHITE, RED_OUTLINE)])]),
    ] + kids + ([
        node("btn_close", rect((-40, -40), (110, 110), amin=(1, 1), amax=(1, 1)),
             [image("btn_close"), button(close_path)]),
    ] if close_path else []))
