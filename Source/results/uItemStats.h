#pragma once
// What a question tells the teacher over the attempts a filter selects: how many answered it, the
// facility (the share answered right) and the discrimination, here the correlation of the question
// (1 right, 0 wrong) with the rest of the attempt (its other right answers): near 1 the pupils who
// do well elsewhere get it right, below 0 the strong miss it more than the weak. It is made from
// sums that add up over classes and hours, so the store keeps them as attempts arrive.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct TItemSums {
    qint64 Answered = 0;
    qint64 Right = 0;
    qint64 RestSum = 0;      // sum of y, the attempt's other right answers
    qint64 RestSquares = 0;  // sum of y squared
    qint64 RightRestSum = 0; // sum of y over the right answers (x times y)
};

struct TQuestionStats {
    int Key = 0; // the store's number of the course's question
    QString CourseTitle;
    QString QuestionId;
    QString Part;
    QString Text;
    TItemSums Sums;
    QList<QPair<QString, qint64>> Choices; // each answer given and how often, the most chosen first

    double Facility() const; // 0 when nobody answered
    // None when it cannot be told: fewer than two answers, or all right, all wrong, or every
    // attempt with the same rest.
    std::optional<double> Discrimination() const;
    bool Hard() const;        // most pupils miss it
    bool StrongMissMore() const; // the discrimination is below zero
};

// The hardest first (lowest facility), then in the store's order.
void SortHardestFirst(QList<TQuestionStats> &questions);
