#include "skObject.h"

#include <QObject>

TSkObject *SkObject(QObject *object)
{
    return dynamic_cast<TSkObject *>(object);
}

const TKeyTable &TSkObject::OwnKeys() const
{
    static const TKeyTable none;
    return none;
}

bool TSkObject::SetKey(TSkContext &context, const QString &key, const QString &value)
{
    QObject *self = dynamic_cast<QObject *>(this);
    return self && ApplyKey(OwnKeys(), *self, context, key, value);
}
