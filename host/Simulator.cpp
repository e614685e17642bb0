// placeholder, replaced by the stand-in simulator
