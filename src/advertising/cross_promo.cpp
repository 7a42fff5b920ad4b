#include "advertising/cross_promo.h"

#include "platform/system/url_system.h"

namespace rb {

void CrossPromo::OpenPromoA() { world().ensureSystem<engine::UrlSystem>().open(world(), promoAAddress); }
void CrossPromo::OpenPromoB() { world().ensureSystem<engine::UrlSystem>().open(world(), promoBAddress); }
void CrossPromo::OpenPromoC() { world().ensureSystem<engine::UrlSystem>().open(world(), promoCAddress); }

} // namespace rb
