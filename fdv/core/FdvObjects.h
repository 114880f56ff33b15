#pragma once

#include "data/Record.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace eira::data {
class DataLayer;
}

// The FDV objects: the common register (`FDV_objekt`) and the objects installed in buildings
// (`Bygning_FDV_objekt`), which are filled from the register and sent back to it.
namespace eira::fdv {

// The catalogue data an installed object takes from the register, and the register from it: the NS 3453
// part and NS 3454 account, designation, description, supplier, web address, life time, the four costs,
// maintenance instruction, interval and unit, picture and caption. What belongs to the installation
// (date, index, account, grades, comment) is not touched.
void fillFromRegister(data::Record& object, const data::Record& registered);
void fillRegister(data::Record& registered, const data::Record& object);

// "Års- kostnad": the maintenance and the operating cost of a year, shown only.
qint64 yearlyCost(qint64 maintenance, qint64 operating);

enum class Transfer { Added, Replaced, Declined, Failed };
// Sends an installed object to the register under its object ID: a new ID is added (its installation date,
// index fields and stamp blank); an existing one is replaced only when `replace` agrees, its other fields
// kept. No documents go with it.
Transfer transferToRegister(data::DataLayer& layer, const data::Record& object,
                            const std::function<bool()>& replace);

// What the delete of an installed object takes with it, counted before it goes.
struct ObjectDependents {
    qint64 logEntries = 0;
    qint64 documents = 0;
    qint64 measures = 0;
    qint64 orders = 0;
    qint64 conditions = 0;
    bool unread = false; // a count could not be read (told): the object stays
    bool any() const { return logEntries + documents + measures + orders + conditions > 0; }
};
ObjectDependents countDependents(data::DataLayer& layer, const data::Record& object);
// The delete question naming how many of each go with the object.
QString deleteQuestion(const ObjectDependents& d);

// The building-part filter of the installed objects: blank passes all; otherwise its clipped text,
// letter case aside, must stand anywhere in the object's NS 3453 part ("2" keeps "21" and "32").
bool buildingPartPasses(const QString& filter, const QString& part);

// The orders of the installed objects' list: by building (the objects of the filter building, or all by
// building) or by object ID (the filter object in every building, or all by ID).
struct ObjectOrder {
    data::KeyRef key;
    QVariantList range;
};
ObjectOrder objectsByBuilding(const QString& building);
ObjectOrder objectsById(const QString& serial);

} // namespace eira::fdv
