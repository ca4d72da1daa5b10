#pragma once
// A window with one engine per loaded description, the descriptions written into a folder of
// their own that is the program's folder while the fixture lives.
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "skForm.h"
#include "skUseStract.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"

class TDescriptionFixture {
public:
    TDescriptionFixture()
    {
        SetProgramFolder(dir.path());
        form = std::make_unique<TfrmFORM>();
    }
    ~TDescriptionFixture()
    {
        engines.clear();
        form.reset();
    }

    void write(const QString &name, const QString &text) { WriteTestFile(dir.filePath(name), EncodeText(text)); }

    TSkStract *load(const QString &name, const QString &text)
    {
        write(name, text);
        return loadExisting(name);
    }
    TSkStract *loadExisting(const QString &name)
    {
        engines.push_back(std::make_unique<TSkStract>(form.get(), name));
        TSkStract *engine = engines.back().get();
        if (RecordHost)
            engine->OnCommand = [this](const TActionRequest &action) { host << action.Action; };
        engine->LoadDescription();
        return engine;
    }

    void show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // With RecordHost set before loading, the commands the engines hand to their host.
    bool RecordHost = false;
    QStringList host;

    QTemporaryDir dir;
    std::unique_ptr<TfrmFORM> form;
    std::vector<std::unique_ptr<TSkStract>> engines;
};
