"""The daily sign-in: uipanel/popup_sign_in/popup_sign_in and its day card signinItem."""
import os
from tpl import *

OUT = os.path.join(os.path.dirname(__file__), "../../assets/uipanel/popup_sign_in")
SIGN = "uipanel/popup_sign_in/atlas_signin"


def item():
    variables = [var_comp("icon", "icon", "Image"), var_comp("txt_day", "txt_day", "Text"),
                 var_node("mask", "mask"), var_node("icon_money", "icon_money"),
                 var_node("money_mask", "icon_money/money_mask"), var_node("confirm", "confirm"),
                 var_comp("icon_bg", "icon_bg", "Image"),
                 var_color("today_color", (0.62, 0.07, 0.09, 1)),
                 var_color("green_color", (0.12, 0.45, 0.16, 1)),
                 var_color("purple_color", (0.42, 0.18, 0.62, 1))]
    return node("signinItem", rect(size=(190, 226), amin=(0.5, 1), amax=(0.5, 1)),
                [binder("economy/SigninItem", variables)], [
        node("icon_bg", rect(size=(184, 220)), [image("green", SIGN, sliced=True, ray=False)]),
        node("txt_day", rect((0, 80), (170, 50)), [text("第1天", 36, (0.12, 0.45, 0.16, 1))]),
        node("icon", rect((0, -6), (96, 96)), [image("libao", SIGN, ray=False)]),
        node("icon_money", rect((52, -72), (64, 64)), [image("money", ray=False)], [
            node("money_mask", full(), [image("money", color=(0, 0, 0, 0.45), ray=False)])]),
        node("mask", rect(size=(184, 220)), [image("green", SIGN, sliced=True, color=(0, 0, 0, 0.4), ray=False)]),
        node("confirm", rect((0, -6), (80, 80)), [image("check", SIGN, ray=False)]),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    write(f"{OUT}/signinItem.template.json", item())
    variables = [var_comp("btn_close", "root/btn_close", "UIButton"),
                 var_comp("btn_finish", "root/btn_finish", "UIButton"),
                 var_comp("btn_receive", "root/btn_receive", "UIButton"),
                 var_node("content", "root/calendar/content"),
                 var_comp("txt_title", "root/txt_title", "Text")]
    kids = [
        node("title_strip", rect((0, 470), (840, 96)), [image("btn_red", sliced=True, ray=False)]),
        node("txt_title", rect((0, 473), (820, 70)), [text("再签到10天，可获得现金奖励", 42, WHITE, RED_OUTLINE, width=3)]),
        node("calendar", rect((0, 20), (860, 780)), [image("panel_inner", sliced=True, ray=False)], [
            node("content", rect((0, -20), (800, 740), amin=(0.5, 1), amax=(0.5, 1), pivot=(0.5, 1)))]),
        node("btn_receive", rect((0, -500), (480, 150)), [image("btn_yellow", sliced=True), button("root/btn_receive")],
             [node("txt", rect((0, 4), amin=(0, 0), amax=(1, 1)), [text("立即签到", 60, WHITE, GOLD_OUTLINE)])]),
        node("btn_finish", rect((0, -500), (480, 150)), [image("btn_grey", sliced=True), button("root/btn_finish")],
             [node("txt", rect((0, 4), amin=(0, 0), amax=(1, 1)), [text("今日已签到", 60, WHITE, (0.35, 0.38, 0.42, 1))])],
             active=False),
    ]
    root = popup_root("popup_sign_in", "economy/PopupSignIn", variables,
                      [panel(940, 1300, "每日签到", kids, "root/btn_close")])
    write(f"{OUT}/popup_sign_in.template.json", root)


main()
