# plot(): the sib pairs' traits and the D2 QQ panel, as pedscreen-plot
# draws them: the identity line and the band |tr1 - tr2| = sqrt(threshold),
# density shading for many pairs, the most extreme flagged pairs labelled.

.shade_pairs <- function(x, y, bins = 80L) {
  rx <- range(x)
  ry <- range(y)
  bx <- pmin(bins, 1L + floor((x - rx[1L]) / max(diff(rx), 1e-12) * bins))
  by <- pmin(bins, 1L + floor((y - ry[1L]) / max(diff(ry), 1e-12) * bins))
  counts <- matrix(tabulate(bx + (by - 1L) * bins, bins * bins), bins, bins)
  counts[counts == 0] <- NA
  graphics::image(seq(rx[1L], rx[2L], length.out = bins + 1L),
                  seq(ry[1L], ry[2L], length.out = bins + 1L), log1p(counts),
                  col = colorRampPalette(c("#dfe8f3", "#08306b"))(32L), add = TRUE)
}

# Labels beside their points where they fit: each tried to the right, the
# left, above and below, and kept at the first place that stays inside the
# plot and clear of the labels already placed; one that fits nowhere is left
# out rather than drawn over another or over a labelled point. The most
# extreme come first; each stands on a pale ground, to be read over the
# cloud of points.
.place_labels <- function(x, y, labels, cex, col) {
  usr <- par("usr")
  w <- graphics::strwidth(labels, cex = cex)
  h <- graphics::strheight("M", cex = cex) * 1.4
  gap <- graphics::strwidth("m", cex = cex) * 0.5    # across, in x's units
  gap_y <- graphics::strheight("M", cex = cex) * 0.6  # above and below, in y's
  dot <- graphics::strwidth("o", cex = cex) / 2
  dot_y <- graphics::strheight("o", cex = cex) / 2
  # left, right, bottom, top: the labelled points first, then each label.
  placed <- cbind(x - dot, x + dot, y - dot_y, y + dot_y)
  for (k in seq_along(labels)) {
    tries <- rbind(c(x[k] + gap, x[k] + gap + w[k], y[k] - h / 2, y[k] + h / 2),
                   c(x[k] - gap - w[k], x[k] - gap, y[k] - h / 2, y[k] + h / 2),
                   c(x[k] - w[k] / 2, x[k] + w[k] / 2, y[k] + gap_y, y[k] + gap_y + h),
                   c(x[k] - w[k] / 2, x[k] + w[k] / 2, y[k] - gap_y - h, y[k] - gap_y))
    for (t in seq_len(4L)) {
      b <- tries[t, ]
      inside <- b[1L] >= usr[1L] && b[2L] <= usr[2L] && b[3L] >= usr[3L] && b[4L] <= usr[4L]
      clear <- !any(b[1L] < placed[, 2L] & b[2L] > placed[, 1L] &
                      b[3L] < placed[, 4L] & b[4L] > placed[, 3L])
      if (inside && clear) {
        graphics::rect(b[1L], b[3L], b[2L], b[4L], col = grDevices::adjustcolor("white", 0.75),
                       border = NA)
        text((b[1L] + b[2L]) / 2, (b[3L] + b[4L]) / 2, labels[k], cex = cex, col = col)
        placed <- rbind(placed, b)
        break
      }
    }
  }
  # The labels' boxes, as placed.
  invisible(placed[-seq_along(x), , drop = FALSE])
}

plot.pedscreen <- function(x, labels = 20L, dense = 2000L, ...) {
  p <- x$pairs
  if (nrow(p) == 0L) {
    plot.new()
    title(main = paste0(x$trait, ": no sib pairs to draw"))
    return(invisible(x))
  }
  # Square panels: the identity line at 45 degrees, and both axes on the
  # range of the data, whatever the device's shape.
  old <- par(mfrow = c(1L, 2L), mar = c(4.2, 4.2, 3, 1), pty = "s")
  on.exit(par(old))
  s <- x$summary
  lim <- range(c(p$tr1, p$tr2), na.rm = TRUE)
  plot(p$tr1, p$tr2, type = "n", xlim = lim, ylim = lim,
       xlab = "tr1", ylab = "tr2", main = paste0(x$trait, ": sib pairs"), ...)
  if (nrow(p) > dense) .shade_pairs(p$tr1, p$tr2)
  else points(p$tr1[!p$flagged], p$tr2[!p$flagged], pch = 16, cex = 0.6,
              col = "#3b6ea5")
  band <- sqrt(s$threshold)
  abline(0, 1, col = "grey40")
  if (is.finite(band)) {
    abline(band, 1, lty = 2, col = "grey40")
    abline(-band, 1, lty = 2, col = "grey40")
  }
  f <- which(p$flagged)
  points(p$tr1[f], p$tr2[f], pch = 16, cex = 0.8, col = "#c0392b")
  top <- utils::head(f[order(p$D2[f], decreasing = TRUE)], labels)
  if (length(top))
    .place_labels(p$tr1[top], p$tr2[top], paste(p$id1[top], p$id2[top], sep = "/"),
                  cex = 0.7, col = "#c0392b")
  mtext(sprintf("%d pairs, %d flagged, %d outliers", nrow(p), length(f),
                nrow(x$outliers)), side = 3, line = 0.2, cex = 0.8)

  # D2/E(D2) against chi-square(1) quantiles at its rank, on log(1 + v).
  ratio <- sort(p$D2 / s$ED2)
  expected <- qchisq(stats::ppoints(length(ratio)), 1)
  flag <- ratio > s$threshold / s$ED2
  plot(log1p(expected), log1p(ratio), pch = 16, cex = 0.6,
       col = ifelse(flag, "#c0392b", "#3b6ea5"),
       xlab = "log(1 + chi-square(1) quantile)", ylab = "log(1 + D2/E(D2))",
       main = "D2 QQ")
  abline(0, 1, col = "grey40")
  if (is.finite(s$threshold / s$ED2))
    abline(h = log1p(s$threshold / s$ED2), lty = 2, col = "#c0392b")
  invisible(x)
}
