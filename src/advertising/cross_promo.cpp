/*
 * Hands each of three configured addresses to the world's UrlSystem, which needs to be installed
 * before a button is pressed.
 */
#include "advertising/cross_promo.h"

#include "platform/system/url_system.h"

namespace rb {

void CrossPromo::OpenPromoA() { world().require<engine::UrlSystem>().open(world(), promoAAddress); }
void CrossPromo::OpenPromoB() { world().require<engine::UrlSystem>().open(world(), promoBAddress); }
void CrossPromo::OpenPromoC() { world().require<engine::UrlSystem>().open(world(), promoCAddress); }

} // namespace rb
