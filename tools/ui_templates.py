"""Shared component builders of the window template generators (tools/gen_ui_windows.py,
tools/gen_game_windows.py): the Image components every window is drawn with."""

WHITE = "#FFFFFF"


def panel(colour, radius, border=0, border_colour=None, raycast=True):
    """A rounded rectangle drawn by the Image itself, with an optional border."""
    out = {"type": "Image", "color": colour, "shape": "RoundedRect", "cornerRadius": radius}
    if border:
        out["borderWidth"] = border
        out["borderColor"] = border_colour
    if not raycast:
        out["raycastTarget"] = False
    return out


def sprite(name, colour=WHITE, raycast=False):
    """An atlas sprite (assets/Atlas/UI) keeping its aspect."""
    return {"type": "Image", "sprite": "Atlas/UI/" + name, "color": colour, "preserveAspect": True,
            "raycastTarget": raycast}
