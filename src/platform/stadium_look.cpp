/*
 * Publishes a stadium's look to the type registry, so that each setting can be reached by a string
 * name. One chained call ties every name to a member pointer; no value is computed or checked
 * here, and the defaults come from the member initialisers in the class.
 */
#include "platform/stadium_look.h"

#include "platform/registry.h"

namespace fb {

void registerStadiumLook() {
  // A member added to the class stays unknown to the registry until it gets its own entry in this
  // chain.
  registerType<StadiumLook>("StadiumLook")
      .field("zenith", &StadiumLook::zenith)
      .field("horizon", &StadiumLook::horizon)
      .field("clouds", &StadiumLook::clouds)
      .field("cloudWhite", &StadiumLook::cloudWhite)
      .field("stars", &StadiumLook::stars)
      .field("sunGlow", &StadiumLook::sunGlow)
      .field("lightDirection", &StadiumLook::lightDirection)
      .field("lightColor", &StadiumLook::lightColor)
      .field("ambientSky", &StadiumLook::ambientSky)
      .field("ambientGround", &StadiumLook::ambientGround)
      .field("fogDensity", &StadiumLook::fogDensity)
      .field("grassA", &StadiumLook::grassA)
      .field("grassB", &StadiumLook::grassB)
      .field("surround", &StadiumLook::surround)
      .field("plaza", &StadiumLook::plaza)
      .field("stands", &StadiumLook::stands)
      .field("boardFrame", &StadiumLook::boardFrame)
      .field("boardBack", &StadiumLook::boardBack)
      .field("advertTint", &StadiumLook::advertTint)
      .field("advertLit", &StadiumLook::advertLit)
      .field("floodlights", &StadiumLook::floodlights)
      .field("lampsOn", &StadiumLook::lampsOn)
      .field("hall", &StadiumLook::hall)
      .field("hallWalls", &StadiumLook::hallWalls)
      .field("hallRoof", &StadiumLook::hallRoof);
}

}  // namespace fb
