#pragma once
// The six sound effects, "zarn.vo1" to "zarn.vo6", named by their digit character.

constexpr char GameOverEffect = '1';
constexpr char PlaceEffect = '2';
constexpr char ToggleEffect = '3';
constexpr char ScreenEffect = '4';
constexpr char CaptureEffect = '5';
constexpr char TitleEffect = '6';

void playEffect(char n);
void waitEffectEnd();
