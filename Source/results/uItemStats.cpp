#include "uItemStats.h"

#include <algorithm>
#include <cmath>

double TQuestionStats::Facility() const
{
    return Sums.Answered > 0 ? double(Sums.Right) / double(Sums.Answered) : 0.0;
}

std::optional<double> TQuestionStats::Discrimination() const
{
    // Pearson's r of x and y, with x*x = x for a question that is right or wrong:
    // (n*Sxy - Sx*Sy) / sqrt((n*Sx - Sx^2) * (n*Syy - Sy^2)).
    const double n = double(Sums.Answered);
    const double sx = double(Sums.Right);
    const double sy = double(Sums.RestSum);
    const double spreadX = n * sx - sx * sx;
    const double spreadY = n * double(Sums.RestSquares) - sy * sy;
    if (Sums.Answered < 2 || spreadX <= 0 || spreadY <= 0)
        return std::nullopt;
    return (n * double(Sums.RightRestSum) - sx * sy) / std::sqrt(spreadX * spreadY);
}

bool TQuestionStats::Hard() const
{
    return Sums.Answered > 0 && Facility() < 0.5;
}

bool TQuestionStats::StrongMissMore() const
{
    const std::optional<double> r = Discrimination();
    return r && *r < 0;
}

void SortHardestFirst(QList<TQuestionStats> &questions)
{
    std::stable_sort(questions.begin(), questions.end(), [](const TQuestionStats &a, const TQuestionStats &b) {
        // Compared as cross products, so equal shares stay equal whatever the counts.
        const qint64 left = a.Sums.Right * std::max<qint64>(b.Sums.Answered, 1);
        const qint64 right = b.Sums.Right * std::max<qint64>(a.Sums.Answered, 1);
        return left != right ? left < right : a.Key < b.Key;
    });
}
