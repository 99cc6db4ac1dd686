/*
 * Chooses which surface candidates become mesh vertices. Greedy farthest-point picking gives the
 * starting set, and each relaxation round then regroups the candidates by nearest site and shifts
 * the sites. Sites are held as indices into the candidate list throughout, so a chosen vertex is
 * always an existing candidate.
 */
#include "site_selection.h"

#include <cmath>
#include <limits>

namespace meshgen {

namespace {

std::vector<int> FarthestPoints(const std::vector<SurfacePoint>& candidates, int count) {
    std::vector<double> nearest(candidates.size(), std::numeric_limits<double>::max());
    std::vector<int> sites;
    int next = 0;
    for (int n = 0; n < count; ++n) {
        sites.push_back(next);
        const Vec3 site = candidates[next].position;
        int farthest = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            // Dividing by the candidate's own spacing lets finely spaced regions win more picks: a
            // gap of 4 at spacing 1 counts as 4, a gap of 6 at spacing 2 only as 3.
            const double d = Length(candidates[i].position - site) / candidates[i].spacing;
            if (d < nearest[i]) nearest[i] = d;
            if (nearest[i] > nearest[farthest]) farthest = static_cast<int>(i);
        }
        next = farthest;
    }
    return sites;
}

// Gives each candidate a position in sites, not a candidate index; on a tie the earlier site wins.
std::vector<int> NearestSites(const std::vector<SurfacePoint>& candidates, const std::vector<int>& sites) {
    std::vector<int> owner(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        double best = std::numeric_limits<double>::max();
        for (size_t s = 0; s < sites.size(); ++s) {
            const Vec3 d = candidates[i].position - candidates[sites[s]].position;
            const double d2 = Dot(d, d);
            if (d2 < best) {
                best = d2;
                owner[i] = static_cast<int>(s);
            }
        }
    }
    return owner;
}

// Weights of spacing^-4 make the spacing of a relaxed set follow the
// candidates' spacing.
void Relax(const std::vector<SurfacePoint>& candidates, std::vector<int>& sites) {
    const std::vector<int> owner = NearestSites(candidates, sites);
    std::vector<Vec3> sum(sites.size());
    std::vector<double> weight(sites.size(), 0.0);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double w = std::pow(candidates[i].spacing, -4);
        sum[owner[i]] = sum[owner[i]] + w * candidates[i].position;
        weight[owner[i]] += w;
    }
    std::vector<double> best(sites.size(), std::numeric_limits<double>::max());
    // A site that owns no candidate, such as a duplicate, keeps its old place.
    std::vector<int> moved = sites;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int s = owner[i];
        // The weighted mean generally lies off the surface, so the site moves to the owned
        // candidate closest to it.
        const Vec3 d = candidates[i].position - (1.0 / weight[s]) * sum[s];
        if (Dot(d, d) < best[s]) {
            best[s] = Dot(d, d);
            moved[s] = static_cast<int>(i);
        }
    }
    sites = moved;
}

}  // namespace

std::vector<int> SelectSites(const std::vector<SurfacePoint>& candidates, int count, int relaxations) {
    std::vector<int> sites = FarthestPoints(candidates, count);
    for (int r = 0; r < relaxations; ++r) Relax(candidates, sites);
    return sites;
}

}  // namespace meshgen
