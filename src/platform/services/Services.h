#pragma once

namespace glyph {

class KeyValueStore;
class TextResources;
class EffectsOutput;
class MusicOutput;
class Device;
class ClipLibrary;
class AnalyticsPlatform;
class NotificationService;
class AdsSdk;
class PictureService;
class Translator;

// What the backend plugs into the world. Non-owning: the backend keeps them alive for the
// world's whole life. Game code reaches them through the world.
struct Services {
    KeyValueStore* store = nullptr;
    TextResources* text = nullptr;
    EffectsOutput* effects = nullptr;
    MusicOutput* music = nullptr;
    Device* device = nullptr;
    // The skeletal animation clips (platform/anim/ClipLibrary.h).
    ClipLibrary* clips = nullptr;
    // Events and remote values (platform/services/AnalyticsPlatform.h).
    AnalyticsPlatform* analytics = nullptr;
    // The device's local notifications (reminders).
    NotificationService* notifications = nullptr;
    // The ads SDK (platform/services/AdsSdk.h).
    AdsSdk* ads = nullptr;
    // Pictures of the scene drawn off the screen and kept for the player (none: the
    // backend draws none).
    PictureService* pictures = nullptr;
    // The texts in the player's language (platform/services/Translator.h); plugged in by the
    // game's own texts, none before them (the English is shown).
    Translator* translator = nullptr;
};

} // namespace glyph
