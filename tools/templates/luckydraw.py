"""The lucky wheel: uipanel/popup_task/popup_luckydraw and its five slot pictures."""
import os
from tpl import *

OUT = os.path.join(os.path.dirname(__file__), "../../assets/uipanel/popup_task")
TASK = "uipanel/popup_task/atlas_task"
SLOTS = {1: ("money", "现金红包"), 2: ("coin", "金币"), 3: ("red_packet", "大红包"),
         4: ("money", "现金"), 5: ("red_packet", "超级大奖")}


def slot(t):
    sprite, title = SLOTS[t]
    return node(f"luckydraw_type_{t}", rect(size=(720, 720)), [], [
        node("txt_title", rect((0, 270), (220, 60)), [text(title, 38, WHITE, RED_OUTLINE, width=3)]),
        node("icon", rect((0, 185), (110, 110)), [image(sprite, ray=False)]),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    for t in SLOTS:
        write(f"{OUT}/luckydraw_type_{t}.template.json", slot(t))
    variables = [var_node("root", "root"), var_node("wheel", "root/wheel"),
                 var_comp("btn_close", "root/btn_close", "UIButton"),
                 var_comp("btn_start", "root/btn_start", "UIButton"),
                 var_comp("label_num", "root/rest/label_num", "Text"),
                 var_node("prefab_node", "root/prefab_node")]
    variables += [var_asset(f"type_{t}", f"uipanel/popup_task/luckydraw_type_{t}") for t in SLOTS]
    kids = [
        node("wheel", rect((0, 60), (720, 720)), [image("luckydraw_wheel", TASK, ray=False)]),
        node("btn_start", rect((0, 80), (200, 250)), [image("luckydraw_pointer", TASK), button("root/btn_start")]),
        node("rest", rect((0, -400), (640, 90)), [image("panel_inner", sliced=True, ray=False)], [
            node("txt_rest", rect((-60, 0), (420, 80)), [text("今日剩余次数：", 44, BROWN)]),
            node("label_num", rect((170, 0), (120, 80)), [text("10", 52, GOLD, GOLD_OUTLINE, width=3)]),
        ]),
        node("txt_tip", rect((0, -500), (760, 60)), [text("每次抽奖必得现金红包", 36, BROWN)]),
        node("prefab_node", rect(size=(10, 10))),
    ]
    root = popup_root("popup_luckydraw", "economy/PopupLuckyDraw", variables,
                      [panel(900, 1200, "幸运转盘", kids, "root/btn_close")])
    write(f"{OUT}/popup_luckydraw.template.json", root)


main()
