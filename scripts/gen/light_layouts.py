#!/usr/bin/env python3
"""Writes the lighting panel's and the palette window's layouts (skin/LightControl.ui,
skin/PalletDialog.ui). The layouts are plain Qt Designer files; this script only saves typing the
repeated rows (preset swatches, colour edits). Run it from the tree's root after a change."""

import xml.etree.ElementTree as ET
from pathlib import Path

# Preset colours of the lighting panel and the palette window.
PANEL_PRESETS = ["#ff0000", "#ff7a00", "#ffe600", "#00ff00", "#00e5ff", "#0000ff", "#b000ff", "#ffffff"]
DIALOG_PRESETS = [
    "#ff0000", "#ff4000", "#ff8000", "#ffbf00", "#ffff00", "#bfff00", "#00ff00", "#00ff80", "#00ffff", "#0080ff",
    "#0000ff", "#4000ff", "#8000ff", "#bf00ff", "#ff00ff", "#ff0080", "#ffffff", "#ffc0a0", "#80c0ff", "#a0ffa0",
]


def prop(parent, name, kind, value, stdset=True):
    p = ET.SubElement(parent, "property", name=name)
    if not stdset:
        p.set("stdset", "0")
    if kind == "size":
        s = ET.SubElement(p, "size")
        ET.SubElement(s, "width").text = str(value[0])
        ET.SubElement(s, "height").text = str(value[1])
    elif kind == "rect":
        r = ET.SubElement(p, "rect")
        for k, v in zip(("x", "y", "width", "height"), value):
            ET.SubElement(r, k).text = str(v)
    else:
        ET.SubElement(p, kind).text = str(value).lower() if kind == "bool" else str(value)
    return p


def widget(cls, name, **props):
    w = ET.Element("widget", {"class": cls, "name": name})
    for key, value in props.items():
        if key == "role":
            prop(w, "role", "string", value, stdset=False)
        elif key == "textid":
            prop(w, "textid", "string", value, stdset=False)
        elif key == "tooltipid":
            prop(w, "tooltipid", "string", value, stdset=False)
        elif key == "group":
            prop(w, "group", "string", value, stdset=False)
        elif key == "colour":
            prop(w, "colour", "string", value, stdset=False)
        elif key == "text":
            prop(w, "text", "string", value)
        elif key == "fixed":
            prop(w, "minimumSize", "size", value)
            prop(w, "maximumSize", "size", value)
        elif key == "minw":
            prop(w, "minimumSize", "size", (value, 0))
        elif key == "maxw":
            prop(w, "maximumSize", "size", (value, 16777215))
        elif key == "checkable":
            prop(w, "checkable", "bool", value)
        elif key == "exclusive":
            prop(w, "autoExclusive", "bool", value)
        elif key == "checked":
            prop(w, "checked", "bool", value)
        elif key == "style":
            prop(w, "styleSheet", "string", value)
        elif key == "maxlen":
            prop(w, "maxLength", "number", value)
        elif key == "slider":
            prop(w, "orientation", "enum", "Qt::Horizontal")
            prop(w, "maximum", "number", value)
            prop(w, "pageStep", "number", 1)
            prop(w, "focusPolicy", "enum", "Qt::StrongFocus")
        elif key == "focus":
            prop(w, "focusPolicy", "enum", value)
        elif key == "shortcombo":
            # The longest item would otherwise set the combo's (and the panel's) narrowest width.
            prop(w, "sizeAdjustPolicy", "enum", "QComboBox::AdjustToMinimumContentsLengthWithIcon")
            prop(w, "minimumContentsLength", "number", value)
        elif key == "wrap":
            prop(w, "wordWrap", "bool", value)
        else:
            raise KeyError(key)
    return w


def layout(cls, name, spacing=8, margins=(0, 0, 0, 0)):
    l = ET.Element("layout", {"class": cls, "name": name})
    prop(l, "spacing", "number", spacing)
    for side, m in zip(("leftMargin", "topMargin", "rightMargin", "bottomMargin"), margins):
        prop(l, side, "number", m)
    return l


def add(lay, child, stretch=None):
    item = ET.SubElement(lay, "item")
    item.append(child)
    return child


def spacer(name, horizontal=True):
    s = ET.Element("spacer", name=name)
    prop(s, "orientation", "enum", "Qt::Horizontal" if horizontal else "Qt::Vertical")
    prop(s, "sizeHint", "size", (0, 0), stdset=False)
    return s


def container(name, cls="QHBoxLayout", spacing=8, margins=(0, 0, 0, 0), role=None):
    w = widget("QWidget", name) if role is None else widget("QFrame", name, role=role)
    lay = layout(cls, name + "_box", spacing, margins)
    w.append(lay)
    return w, lay


# Field labels share one width so the controls line up; narrow enough for the panel to sit beside the
# profile panel.
LABEL_WIDTH = 80


def field_row(name, label_id, control):
    w, lay = container(name)
    add(lay, widget("QLabel", name + "_label", role="field", textid=label_id, minw=LABEL_WIDTH))
    add(lay, control)
    return w, lay


def slider_row(name, label_id, slider_name, tip):
    w, lay = container(name)
    add(lay, widget("QLabel", name + "_label", role="field", textid=label_id, minw=LABEL_WIDTH))
    s = add(lay, widget("QSlider", slider_name, slider=4, tooltipid=tip))
    add(lay, widget("QLabel", slider_name + "_value", role="value", text="0"))
    return w


def colour_edits(prefix, names, tips, width=48):
    w, lay = container(prefix + "edits", spacing=6)
    for name, label, tip in zip(names, "RGB", tips):
        add(lay, widget("QLabel", name + "_label", role="field", text=label))
        add(lay, widget("QLineEdit", name, maxlen=3, fixed=(width, 28), tooltipid=tip))
    return w, lay


# The presets in rows of per_row, so the colour column stays narrow.
def swatches(prefix, colours, tip, per_row=4):
    w, lay = container(prefix + "swatches", "QVBoxLayout", spacing=6)
    for first in range(0, len(colours), per_row):
        row, row_lay = container(f"{prefix}swatch_row_{first}", spacing=6)
        for n in range(first, min(first + per_row, len(colours))):
            add(row_lay, widget("QPushButton", f"{prefix}{n}", role="swatch", colour=colours[n],
                                style=f"background: {colours[n]};", tooltipid=tip, focus="Qt::StrongFocus"))
        add(row_lay, spacer(f"{prefix}swatch_row_{first}_end"))
        add(lay, row)
    return w


# The swatch with its label above the component edits: one row would not fit beside the effect column.
def colour_block(prefix, label_name, swatch_name, edit_names):
    w, lay = container(prefix + "color_block", "QVBoxLayout", spacing=8)
    row, row_lay = container(prefix + "color_row", spacing=10)
    add(row_lay, widget("QLabel", label_name, role="field", textid="light_colour_text"))
    add(row_lay, widget("QPushButton", swatch_name, role="swatch", tooltipid="light_colour_text",
                        focus="Qt::NoFocus"))
    add(row_lay, spacer(prefix + "color_row_end"))
    add(lay, row)
    edits, edits_lay = colour_edits(prefix, edit_names, ["light_red_tip", "light_green_tip", "light_blue_tip"],
                                    width=44)
    add(edits_lay, spacer(prefix + "edits_end"))
    add(lay, edits)
    return w


# Every device page holds a lighting panel: the option pairs are exclusive within their own row
# (autoExclusive), not through a window-wide group name that would tie the pages together.
def light_control():
    root = widget("QFrame", "light_control_root", role="panel")
    top = layout("QHBoxLayout", "light_control_layout", 16, (12, 12, 12, 12))
    root.append(top)

    # Left: the effect and its settings.
    effect, effect_lay = container("lighteffect_layout", "QVBoxLayout", 8)
    add(effect_lay, field_row("light_mode_row", "light_effect_text",
                              widget("QComboBox", "light_combo_modeSelect", tooltipid="light_effect_text",
                                     shortcombo=8))[0])
    custom, custom_lay = container("lightcustom_layout", "QVBoxLayout", 6)
    add(custom_lay, field_row("light_custom_row", "light_custom_set_text",
                              widget("QComboBox", "light_combo_custommodeSelect",
                                     tooltipid="light_custom_set_text", shortcombo=6))[0])
    add(custom_lay, widget("QLabel", "light_custom_hint", role="note", textid="light_custom_hint_text", wrap=True))
    paint, paint_lay = container("light_custom_paint_row")
    add(paint_lay, widget("QPushButton", "custom_bright_color_btn", role="secondary",
                          textid="custom_bright_color_text"))
    add(paint_lay, widget("QPushButton", "custom_off_color_btn", role="secondary", textid="custom_off_color_text"))
    add(paint_lay, spacer("light_custom_paint_end"))
    add(custom_lay, paint)
    add(effect_lay, custom)
    add(effect_lay, field_row("light_combo_ZZCCmodeSelectLayout", "light_side_light_text",
                              widget("QComboBox", "light_combo_ZZCCmodeSelect",
                                     tooltipid="light_side_light_text", shortcombo=6))[0])
    add(effect_lay, field_row("light_combo_AudiomodeSelectLayout", "light_audio_mode_text",
                              widget("QComboBox", "light_combo_audiomodeSelect",
                                     tooltipid="light_audio_mode_text", shortcombo=6))[0])
    add(effect_lay, slider_row("deng_light_layout", "light_brightness_text", "deng_light_slider",
                               "light_brightness_text"))
    add(effect_lay, slider_row("deng_speed_layout", "light_speed_text", "deng_speed_slider", "light_speed_text"))
    # The two directions one above the other: their longest texts side by side do not fit.
    fx, fx_lay = container("deng_fx_layout")
    add(fx_lay, widget("QLabel", "deng_fx_label", role="field", textid="light_direction_text", minw=LABEL_WIDTH))
    fx_options, fx_options_lay = container("deng_fx_options", "QVBoxLayout", 6)
    add(fx_options_lay, widget("QPushButton", "deng_FXL_check", role="segment", checkable=True, exclusive=True,
                               textid="light_set_right_to_left_text"))
    add(fx_options_lay, widget("QPushButton", "deng_FXR_check", role="segment", checkable=True, exclusive=True,
                               textid="light_set_left_to_right_text"))
    add(fx_lay, fx_options)
    add(fx_lay, spacer("deng_fx_end"))
    add(effect_lay, fx)
    options, options_lay = container("light_options_row", "QVBoxLayout", 6)
    add(options_lay, widget("QCheckBox", "deng_7color_check", textid="light_multicolour_text"))
    same, same_lay = container("light_same_mode_row")
    add(same_lay, widget("QPushButton", "deng_same_mode", role="secondary", textid="light_same_mode_text",
                         tooltipid="light_same_mode_tip"))
    add(same_lay, spacer("light_same_mode_end"))
    add(options_lay, same)
    add(effect_lay, options)
    add(effect_lay, spacer("lighteffect_end", horizontal=False))
    add(top, effect)

    # Right: the colours (page 0) and the music colours (page 1).
    area, area_lay = container("light_color_layout", "QVBoxLayout", 8)
    tabs = widget("QStackedWidget", "light_color_tablayout")
    page0, page0_lay = container("light_color_page", "QVBoxLayout", 8)
    colour, colour_lay = container("deng_color_layout", "QVBoxLayout", 8)
    add(colour_lay, colour_block("deng_", "deng_color_label", "deng_colordp_btn",
                                 ["deng_edit_R", "deng_edit_G", "deng_edit_B"]))
    add(colour_lay, swatches("color_option_", PANEL_PRESETS, "light_preset_tip"))
    add(page0_lay, colour)
    pallet, pallet_lay = container("colorpallet_layout", "QVBoxLayout")
    add(pallet_lay, widget("ColorPalette", "deng_Color_Pallet", tooltipid="light_picker_tip"))
    add(page0_lay, pallet)
    tabs.append(page0)

    page1, page1_lay = container("light_audio_page", "QVBoxLayout", 8)
    audio, audio_lay = container("light_audiocolor_layout", "QVBoxLayout", 8)
    which, which_lay = container("audio_color_which", spacing=6)
    add(which_lay, widget("QPushButton", "audio_BkColor_check", role="segment", checkable=True,
                          exclusive=True, textid="audio_bk_color_text", checked=True))
    add(which_lay, widget("QPushButton", "audio_FgColor_check", role="segment", checkable=True,
                          exclusive=True, textid="audio_fg_color_text"))
    add(which_lay, spacer("audio_which_end"))
    add(audio_lay, which)
    add(audio_lay, widget("QCheckBox", "deng_7audiocolor_check", textid="light_multicolour_text"))
    add(audio_lay, colour_block("deng_audio", "deng_audiocolor_label", "deng_audiocolordp_btn",
                                ["deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"]))
    add(audio_lay, swatches("audiocolor_option_", PANEL_PRESETS, "light_preset_tip"))
    add(page1_lay, audio)
    apallet, apallet_lay = container("audiocolorpallet_layout", "QVBoxLayout")
    add(apallet_lay, widget("ColorPalette", "deng_audioColor_Pallet", tooltipid="light_picker_tip"))
    add(page1_lay, apallet)
    tabs.append(page1)
    add(area_lay, tabs)
    add(top, area)
    return root


def title_button(name, tip, icon):
    w = widget("QPushButton", name, role="title", tooltipid=tip)
    p = prop(w, "icon", "iconset", "")
    p.remove(p[0])
    iconset = ET.SubElement(p, "iconset")
    ET.SubElement(iconset, "normaloff").text = icon
    iconset.text = None
    prop(w, "iconSize", "size", (20, 20))
    return w


def pallet_dialog():
    root = widget("QFrame", "pallet_root", role="dialog")
    prop(root, "geometry", "rect", (0, 0, 800, 572))
    col = layout("QVBoxLayout", "pallet_root_layout", 0)
    root.append(col)
    bar, bar_lay = container("pallet_title_bar", spacing=8, margins=(16, 0, 8, 0))
    prop(bar, "minimumSize", "size", (0, 48))
    prop(bar, "maximumSize", "size", (16777215, 48))
    prop(bar, "caption", "bool", True, stdset=False)
    add(bar_lay, widget("QLabel", "pallet_title", textid="pallet_title_text", role="secondary"))
    add(bar_lay, spacer("pallet_title_end"))
    for name, tip, icon in (("menubtn", "pallet_menu_tip", "icons/settings_muted.svg"),
                            ("minbtn", "minimize_tip", "icons/minimize_muted.svg"),
                            ("maxbtn", "maximize_tip", "icons/maximize_muted.svg"),
                            ("restorebtn", "restore_tip", "icons/restore_muted.svg"),
                            ("closebtn", "close_tip", "icons/close_muted.svg")):
        add(bar_lay, title_button(name, tip, icon))
    add(col, bar)

    body, body_lay = container("pallet_body", spacing=24, margins=(24, 16, 24, 16))
    left, left_lay = container("pallet_left", "QVBoxLayout", 12)
    add(left_lay, widget("ColorPalette", "Pallet", tooltipid="light_picker_tip"))
    row, row_lay = container("pallet_colour_row", spacing=10)
    add(row_lay, widget("QPushButton", "color_show_btn", role="swatch", tooltipid="pallet_result_tip",
                        focus="Qt::NoFocus"))
    add(row_lay, colour_edits("pallet_", ["color_edit_r", "color_edit_g", "color_edit_b"],
                              ["light_red_tip", "light_green_tip", "light_blue_tip"])[0])
    add(row_lay, spacer("pallet_colour_row_end"))
    add(left_lay, row)
    seven, seven_lay = container("7color_layout")
    add(seven_lay, widget("QCheckBox", "7color", textid="light_multicolour_text"))
    add(left_lay, seven)
    add(body_lay, left)

    right, right_lay = container("pallet_right", "QVBoxLayout", 10)
    add(right_lay, widget("QLabel", "pallet_presets_label", role="field", textid="pallet_presets_text"))
    for half in range(2):
        add(right_lay, swatch_block("color_option_", DIALOG_PRESETS[half * 10:half * 10 + 10], half * 10,
                                    "light_preset_tip", "pallet_presets"))
    add(right_lay, widget("QLabel", "pallet_slots_label", role="field", textid="pallet_slots_text"))
    for half in range(2):
        add(right_lay, swatch_block("collect_color_option_", ["#ffffff"] * 10, half * 10, "pallet_slot_tip",
                                    "pallet_slots"))
    add(right_lay, spacer("pallet_right_end", horizontal=False))
    add(body_lay, right)
    add(col, body)

    foot, foot_lay = container("pallet_footer", spacing=8, margins=(24, 8, 24, 16))
    add(foot_lay, spacer("pallet_footer_start"))
    add(foot_lay, widget("QPushButton", "laterbtn", role="secondary", textid="pallet_cancel_text"))
    add(foot_lay, widget("QPushButton", "okbtn", role="primary", textid="pallet_ok_text"))
    add(col, foot)
    return root


def swatch_block(prefix, colours, first, tip, group):
    w, lay = container(f"{prefix}row_{first}", spacing=6)
    for n, colour in enumerate(colours):
        add(lay, widget("QPushButton", f"{prefix}{first + n}", role="swatch", colour=colour,
                        style=f"background: {colour};", tooltipid=tip, checkable=True, group=group,
                        focus="Qt::StrongFocus"))
    add(lay, spacer(f"{prefix}row_{first}_end"))
    return w


def write(root, path):
    ui = ET.Element("ui", version="4.0")
    ET.SubElement(ui, "class").text = root.get("name")
    ui.append(root)
    custom = ET.SubElement(ET.SubElement(ui, "customwidgets"), "customwidget")
    ET.SubElement(custom, "class").text = "ColorPalette"
    ET.SubElement(custom, "extends").text = "QWidget"
    ET.indent(ui, space=" ")
    Path(path).write_text('<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(ui, encoding="unicode") + "\n")


if __name__ == "__main__":
    write(light_control(), "skin/LightControl.ui")
    write(pallet_dialog(), "skin/PalletDialog.ui")
