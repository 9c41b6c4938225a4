"""The final reward: the prize-pool page, its ticket row, the lottery board, its cell and the award."""
import os
from tpl import *

OUT = os.path.join(os.path.dirname(__file__), "../../assets/uipanel/popup_finalreward")
FR = "uipanel/popup_finalreward/atlas_finalreward"
RED = (0.85, 0.13, 0.16, 1)


def yellow_button(name, path, label, pos, size=(420, 140), sprite="btn_yellow", outline=GOLD_OUTLINE, fs=56, active=True):
    return node(name, rect(pos, size), [image(sprite, sliced=True), button(path)],
                [node("txt", rect((0, 4), amin=(0, 0), amax=(1, 1)), [text(label, fs, WHITE, outline)])], active=active)


def ticket_row():
    variables = [var_comp("btn_lottery", "btn_lottery", "UIButton"), var_comp("txt_countdown", "txt_countdown", "Text")]
    return node("finalreward_item_lottery", rect(size=(840, 288)), [binder("economy/FinalRewardItemLottery", variables)], [
        node("bg", rect(size=(820, 256)), [image("ticket_bg", FR, sliced=True, ray=False)]),
        node("txt_title", rect((-170, 50), (420, 70)), [text("终极大奖抽奖券", 46, WHITE, RED_OUTLINE, width=3)]),
        node("txt_tip", rect((-230, -36), (300, 50)), [text("剩余有效时间", 32, (1, 0.95, 0.8, 1))]),
        node("txt_countdown", rect((-20, -36), (200, 56)), [text("00:10:00", 40, GOLD, RED_OUTLINE, width=3)]),
        yellow_button("btn_lottery", "btn_lottery", "去抽奖", (250, 0), (240, 110), fs=44),
    ])


def page():
    variables = [var_node("root", "root"), var_comp("btn_close", "root/btn_close", "UIButton"),
                 var_comp("scrollView", "root/scrollView", "ScrollRect"),
                 var_node("content", "root/scrollView/viewport/content"),
                 var_node("finalreword_item_cashout", "root/finalreword_item_cashout"),
                 var_comp("btn_rules", "root/btn_rules", "UIButton"),
                 var_comp("txt_money", "root/pool/txt_money", "Text"),
                 var_comp("txt_yesterday_money", "root/yesterday/txt_yesterday_money", "Text")]
    scroll = node("scrollView", rect((0, 330), (860, 638), pivot=(0.5, 1)),
                  [{"type": "ScrollRect", "properties": {"content": {"node": "root/scrollView/viewport/content"},
                                                         "viewport": {"node": "root/scrollView/viewport"}}}],
                  [node("viewport", full(), [image(color=(1, 1, 1, 0.01)), {"type": "RectMask", "properties": {}}], [
                      node("content", rect(size=(0, 0), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
                           [{"type": "VerticalLayoutGroup",
                             "properties": {"spacing": 0, "childAlignment": "UpperCenter", "fitHeight": True}}])])])
    cashout = node("finalreword_item_cashout", rect((0, -430), (860, 190)), [image("panel_inner", sliced=True, ray=False)], [
        node("txt_a", rect((-190, 48), (300, 56)), [text("再合成", 38, BROWN, align="MiddleRight")]),
        node("txt_number", rect((-10, 48), (80, 60)), [text("1", 46, RED)]),
        node("txt_b", rect((200, 48), (320, 56)), [text("个西瓜得抽奖券", 38, BROWN, align="MiddleLeft")]),
        node("progress_bg", rect((0, -36), (700, 56)), [image("progress_bg", sliced=True, ray=False)]),
        node("progress_cashout_bar", rect((0, -36), (692, 48)),
             [image("progress_fill", ray=False, filled={"type": "Filled", "fillMethod": "Horizontal", "fillOrigin": "Left"})]),
        node("progress_cashout_label", rect((0, -36), (300, 50)), [text("2/3", 34, WHITE, BROWN, width=3)]),
    ])
    kids = [
        node("trophy", rect((-300, 560), (170, 170)), [image("trophy", FR, ray=False)]),
        node("pool", rect((60, 560), (640, 180)), [], [
            node("txt_pool", rect((0, 62), (500, 50)), [text("今日奖池（元）", 36, BROWN)]),
            node("txt_money", rect((0, -20), (640, 120)), [text("25000.0", 104, GOLD, (0.62, 0.3, 0.02, 1), width=6)]),
        ]),
        node("yesterday", rect((0, 420), (820, 70)), [image("panel_inner", sliced=True, ray=False)], [
            node("txt_a", rect((-90, 0), (380, 60)), [text("昨日每人瓜分", 36, BROWN, align="MiddleRight")]),
            node("txt_yesterday_money", rect((150, 0), (120, 60)), [text("150", 44, RED)]),
            node("txt_b", rect((250, 0), (80, 60)), [text("元", 36, BROWN, align="MiddleLeft")]),
        ]),
        scroll, cashout,
        node("btn_rules", rect((0, -600), (300, 80)), [image(color=(1, 1, 1, 0.01)), button("root/btn_rules")],
             [node("txt", full(), [text("活动规则 >", 38, (0.42, 0.18, 0.62, 1))])]),
    ]
    return popup_root("popup_finalreward", "economy/PopupFinalreward", variables,
                      [panel(960, 1560, "终极大奖", kids, "root/btn_close")])


def cell():
    variables = [var_comp("txt_title", "txt_title", "Text"), var_comp("txt_money", "txt_money", "Text"), var_node("image", "image")]
    return node("lottery_cell", rect(size=(280, 270)), [binder("economy/FinalRewardLotteryCell", variables)], [
        node("bg", rect(size=(272, 262)), [image("lottery_cell", FR, sliced=True, ray=False)]),
        node("image", rect((0, -40), (130, 130)), [image("money", ray=False)]),
        node("txt_title", rect((0, 62), (250, 60)), [text("现金大奖", 40, BROWN)]),
        node("txt_money", rect((0, -34), (250, 90)), [text("???元", 60, RED, (1, 1, 1, 1), width=3)]),
    ])


def board():
    variables = [var_comp("btn_close", "root/btn_close", "UIButton"), var_comp("btn_lottery", "root/btn_lottery", "UIButton"),
                 var_node("grid", "root/grid"), var_comp("label_countdown", "root/countdown/label_countdown", "Text"),
                 var_node("pointer", "root/grid/pointer"),
                 var_comp("btn_lottery_gray", "root/btn_lottery_gray", "UIButton")]
    kids = [
        node("countdown", rect((0, 430), (600, 70)), [image("panel_inner", sliced=True, ray=False)], [
            node("txt", rect((-100, 0), (300, 60)), [text("抽奖券剩余时间", 36, BROWN, align="MiddleRight")]),
            node("label_countdown", rect((175, 0), (200, 60)), [text("09:59", 42, RED, align="MiddleLeft")]),
        ]),
        node("grid", rect((0, -90), (900, 860)), [], [
            node("pointer", rect((-300, 290), (312, 302)), [image("lottery_pointer", FR, sliced=True, ray=False)])]),
        yellow_button("btn_lottery", "root/btn_lottery", "抽奖", (0, -90), (260, 250), sprite="btn_red", outline=RED_OUTLINE, fs=72),
        yellow_button("btn_lottery_gray", "root/btn_lottery_gray", "抽奖中", (0, -90), (260, 250), sprite="btn_grey",
                      outline=(0.35, 0.38, 0.42, 1), fs=60, active=False),
    ]
    return popup_root("popup_finalreward_lottery", "economy/PopupFinalrewardLottery", variables,
                      [panel(1000, 1260, "幸运抽奖", kids, "root/btn_close")])


def award():
    variables = [var_node("cash", "root/cash"), var_node("cashout", "root/cashout"),
                 var_comp("btn_cashout", "root/cashout/btn_cashout", "UIButton"),
                 var_comp("lable_cash_number", "root/cash/lable_cash_number", "Text"),
                 var_comp("lable_cashout_number", "root/cashout/lable_cashout_number", "Text"),
                 var_comp("btn_cash", "root/cash/btn_cash", "UIButton")]

    def part(name, sub, icon, label_name, btn_name, btn_text):
        return node(name, full(), [], [
            node("txt_sub", rect((0, 260), (700, 60)), [text(sub, 42, BROWN)]),
            node("rays", rect((0, 60), (380, 380)), [image("fx_rays", ray=False)]),
            node("icon", rect((0, 60), (200, 200)), [image(icon[0], icon[1], ray=False)]),
            node(label_name, rect((0, -130), (600, 110)), [text("0元", 90, GOLD, (0.62, 0.3, 0.02, 1), width=6)]),
            yellow_button(btn_name, f"root/{name}/{btn_name}", btn_text, (0, -300), (440, 140)),
        ])
    kids = [part("cash", "现金已存入您的余额", ("money", COMMON), "lable_cash_number", "btn_cash", "收下"),
            part("cashout", "获得一次提现机会", ("trophy", FR), "lable_cashout_number", "btn_cashout", "去提现")]
    return popup_root("popup_finalreward_award", "economy/PopupFinalrewardAward", variables,
                      [panel(820, 860, "恭喜获得", kids, None)])


def main():
    os.makedirs(OUT, exist_ok=True)
    write(f"{OUT}/finalreward_item_lottery.template.json", ticket_row())
    write(f"{OUT}/popup_finalreward.template.json", page())
    write(f"{OUT}/lottery_cell.template.json", cell())
    write(f"{OUT}/popup_finalreward_lottery.template.json", board())
    write(f"{OUT}/popup_finalreward_award.template.json", award())


main()
