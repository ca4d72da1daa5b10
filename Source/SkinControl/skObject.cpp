#include "skObject.h"

#include <QObject>

TSkObject *SkObject(QObject *object)
{
    return dynamic_cast<TSkObject *>(object);
}
