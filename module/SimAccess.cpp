/*
 * Each wrapper looks up the simulator's panel services on every call and calls its entry point
 * only when both the services and that entry exist. Otherwise it does nothing or returns a neutral
 * value: 0 for numbers, -1 for an id.
 */
#include "module/SimAccess.h"

void sendSimKeyEvent(std::uint32_t event, std::uint32_t value) {
    PanelServices* panels = panelServices();
    if (panels && panels->triggerKeyEvent) panels->triggerKeyEvent(event, value);
}

double calculatorNumber(const char* code) {
    PanelServices* panels = panelServices();
    // value starts at 0, so missing services or a missing entry point both yield 0.
    double value = 0;
    if (panels && panels->executeCalculatorCode) panels->executeCalculatorCode(code, &value, nullptr, nullptr);
    return value;
}

std::int32_t namedVariableId(const char* name) {
    PanelServices* panels = panelServices();
    return panels && panels->getNamedVariableId ? panels->getNamedVariableId(name) : -1;
}

double namedVariableValue(std::int32_t id) {
    PanelServices* panels = panelServices();
    return panels && panels->getNamedVariableValue ? panels->getNamedVariableValue(id) : 0.0;
}

void setNamedVariableValue(std::int32_t id, double value) {
    PanelServices* panels = panelServices();
    if (panels && panels->setNamedVariableValue) panels->setNamedVariableValue(id, value);
}
