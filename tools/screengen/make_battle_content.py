#!/usr/bin/env python3
"""Writes the battle and settlement windows' layouts from one source.

Writes under assets/Resources/Windows/:
  BattleWindow.json        the normal-boss overlay: two health bars, the power bar, the tap area
  BattleFailedWindow.json  the failure screen: the revive button, the countdown, the restart
  CompleteWindow.json      the settlement: the run's counters, the multiplier, the item-unlock
                           progress and the two claim buttons

The widgets reuse the reward screens' atlases (tools/screengen/make_screen_content.py).
Run it after changing this script:  tools/screengen/make_battle_content.py
Check that the files are up to date:  tools/screengen/make_battle_content.py --check
"""

import sys

import make_screen_content
from make_screen_content import GEM_ID, button, caption, dump, label, localize, obj, sprite, touch

SCREEN = (720, 1280)


def bar(name, position, width, colour):
    """A progress bar on a dark track; its value is the shown share of the fill in `colour`."""
    return obj(name, position, [
        sprite("Reward", "panel", width, 36, 2),
        {"type": "ProgressBar", "fields": {"full_width": width, "value": 1}}], children=[
            obj("Foreground", components=[
                sprite("Common", "common_white", width, 28, 3, color=colour)])])


def battle_window():
    """The normal-boss overlay: a tap area over the whole screen under the bars."""
    return dump(obj("BattleWindow", components=[
        {"type": "Panel", "fields": {"depth": 60}}, {"type": "QxBattleWindow", "fields": {}}],
        children=[
            obj("ClickGo", components=[
                sprite("Reward", "panel", 4000, 4000, 0, color=[0, 0, 0, 0]), touch()]),
            obj("LvLabel", (0, 580, 0), [label(400, 60, font_size=40)]),
            bar("HeroHpSlider", (-180, 500, 0), 300, [0.3, 0.8, 0.3, 1]),
            bar("BossHpSlider", (180, 500, 0), 300, [0.85, 0.25, 0.25, 1]),
            bar("PowerSlider", (0, -520, 0), 560, [1, 0.8, 0.2, 1]),
            obj("PowerCaption", (0, -470, 0), [label(400, 40), localize("POWER")]),
        ]))


def battle_failed_window():
    """The failure screen: the revive offer with its countdown, and the restart below it."""
    return dump(obj("BattleFailedWindow", components=[
        {"type": "Panel", "fields": {"depth": 120}},
        {"type": "QxBattleFailedWindow", "fields": {}}],
        children=[
            obj("Background", components=[
                sprite("Reward", "panel", 4000, 4000, 0, color=[0, 0, 0, 0.7]), touch()]),
            obj("Title", (0, 360, 0), [label(600, 80, font_size=48), localize("FAILED")]),
            obj("TimeLabel", (0, 180, 0), [label(200, 120, font_size=96)]),
            button("Adbtn", (0, -60, 0), "button_yellow", (300, 100), [
                obj("AdLabel", components=[label(280, 60)])]),
            button("ResetBtn", (0, -220, 0), "button_grey", (240, 90), [caption("RESTART")],
                   active=False),
        ]))


def complete_window():
    """The settlement: the counters in a column, the multiplier, the item progress and the
    claim buttons side by side."""
    def row(name, y, icon):
        atlas, sprite_name = icon
        return obj(name + "Row", (0, y, 0), children=[
            obj("Icon", (-120, 0, 0), [sprite(atlas, sprite_name, 60, 60, 2)]),
            obj(name, (60, 0, 0), [label(240, 50, font_size=36)]),
        ])

    return dump(obj("CompleteWindow", components=[
        {"type": "Panel", "fields": {"depth": 100}}, {"type": "QxCompleteWindow", "fields": {}}],
        children=[
            obj("Background", components=[
                sprite("Reward", "panel", 4000, 4000, 0, color=[0, 0, 0, 0.7]), touch()]),
            obj("Title", (0, 520, 0), [label(600, 80, font_size=52), localize("LEVEL_COMPLETE")]),
            row("GemLabel", 380, ("Items", str(GEM_ID))),
            row("PersonLabel", 300, ("Common", "common_person")),
            row("KeyLabel", 220, ("Common", "common_key")),
            obj("RateLabel", (0, 110, 0), [label(300, 80, font_size=64)]),
            obj("ItemIcon", (0, -30, 0), [sprite("Items", str(GEM_ID), 128, 128, 2)]),
            bar("ItemProgressBar", (0, -130, 0), 400, [0.3, 0.7, 1, 1]),
            obj("ProgressLabel", (0, -130, 0), [label(200, 40, 4)]),
            obj("Buttons", (0, -400, 0), children=[
                button("ClaimBtn", (-150, 0, 0), "button_green", (240, 90), [
                    caption("CLAIM", (0, 22, 0)),
                    obj("ClaimLabel", (0, -18, 0), [label(200, 40)])]),
                button("ClaimDoubleBtn", (150, 0, 0), "button_yellow", (240, 90), [
                    caption("CLAIM_DOUBLE", (0, 22, 0)),
                    obj("ClaimDoubleLabel", (0, -18, 0), [label(200, 40)])]),
            ]),
        ]))


def content():
    return {
        "Windows/BattleWindow.json": battle_window(),
        "Windows/BattleFailedWindow.json": battle_failed_window(),
        "Windows/CompleteWindow.json": complete_window(),
    }


if __name__ == "__main__":
    sys.exit(make_screen_content.main(content, owned=[]))
