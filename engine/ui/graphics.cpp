// Graphics on a canvas (image, text) and screen-space images. Text changes are traced.
#include "engine/core/trace.h"
#include "engine/ui/ui.h"

namespace gp {

GP_REGISTER(Graphic) {
  c.field("color", &Graphic::color);
  c.field("raycastTarget", &Graphic::raycastTarget);
}

GP_REGISTER(Image) {
  c.field("sprite", &Image::sprite);
  c.field("type", &Image::type);
  c.field("fillAmount", &Image::fillAmount);
}

GP_REGISTER(Text) {
  c.field("fontSize", &Text::fontSize);
  c.field("outline", &Text::outline);
  c.field("alignment", &Text::alignment);
  // The scene's string is the starting text, set without a trace event.
  c.field("text", [](Text& t, const nlohmann::json& v, LoadContext&) {
    if (!v.is_string()) fieldError("expected a string");
    t.text_ = v.get<std::string>();
  });
  c.op("setText", &Text::setText);
}

void Text::setText(const std::string& s) {
  if (s == text_) return;
  text_ = s;
  if (trace::enabled()) trace::emit("text", {{"object", gameObject().name()}, {"value", text_}});
}

GP_REGISTER(ScreenImage) {
  c.field("texture", &ScreenImage::texture);
  c.field("color", &ScreenImage::color);
  c.field("pixelInset", &ScreenImage::pixelInset);
}

}  // namespace gp
